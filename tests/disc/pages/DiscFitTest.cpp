// What the burn page says before encoding when the disc is too small or a DVD has too many
// titles, and what a burn on a too-small medium says: both figures, in words.
#include <gtest/gtest.h>

#include <string>

#include "disc/engines/ImageFailureText.h"
#include "disc/pages/DiscFit.h"
#include "modules/data/DVDProject.h"

namespace {

disc_fit::Facts Facts(int type, uint64_t needed, uint64_t capacity, bool medium, int titles = 1) {
  disc_fit::Facts facts;
  facts.outputType = type;
  facts.neededBytes = needed;
  facts.capacityBytes = capacity;
  facts.medium = medium;
  facts.titles = titles;
  return facts;
}

}  // namespace

TEST(DiscFit, CapacityQuestionGivesBothFigures) {
  const uint64_t dvd = disc_fit::NominalCapacityBytes(DVD_OUTPUT_DVD);
  const uint64_t cd = disc_fit::NominalCapacityBytes(DVD_OUTPUT_VCD);
  struct Case {
    const char* what;
    disc_fit::Facts facts;
    const char* says;  // null: no question
  };
  const Case cases[] = {
      {"a 4-hour DVD image", Facts(DVD_OUTPUT_DVD, UINT64_C(5814000000), dvd, false),
       "This DVD needs about 5,814 MB by the estimate, and a single-layer DVD holds 4,700 MB."},
      {"a DVD on a small medium",
       Facts(DVD_OUTPUT_DVD, 55000000, disc_fit::MediumCapacityBytes(DVD_OUTPUT_DVD, 10000), true),
       "This DVD needs about 55 MB by the estimate, and the disc in the recorder holds 20 MB."},
      {"a long Super Video CD", Facts(DVD_OUTPUT_SVCD, 1396000000, cd, false),
       "This Super Video CD needs about 1,396 MB by the estimate, and a 74-minute CD holds 782 MB."},
      {"a Video CD on its medium",
       Facts(DVD_OUTPUT_VCD, 900000000, disc_fit::MediumCapacityBytes(DVD_OUTPUT_VCD, 359847), true),
       "This Video CD needs about 900 MB by the estimate, and the disc in the recorder holds 846 MB."},
      {"exactly full", Facts(DVD_OUTPUT_DVD, dvd, dvd, false), nullptr},
      {"well within", Facts(DVD_OUTPUT_DVD, 7000000, dvd, false), nullptr},
      {"no capacity known", Facts(DVD_OUTPUT_DVD, 7000000, 0, true), nullptr},
  };
  for (const Case& c : cases) {
    const std::string text = disc_fit::CapacityQuestion(c.facts);
    if (c.says == nullptr) {
      EXPECT_EQ(text, "") << c.what;
      continue;
    }
    EXPECT_EQ(text.rfind(c.says, 0), 0u) << c.what << ": " << text;
    EXPECT_NE(text.find("Go on all the same?"), std::string::npos) << c.what;
    // An image may be wanted larger than a disc; a burn on the medium cannot be.
    EXPECT_EQ(text.find("image file can be made") != std::string::npos, !c.facts.medium) << c.what;
  }
}

TEST(DiscFit, ADvdHoldsNinetyNineTitles) {
  EXPECT_EQ(disc_fit::TitleLimitText(Facts(DVD_OUTPUT_DVD, 0, 0, false, 99)), "");
  EXPECT_EQ(disc_fit::TitleLimitText(Facts(DVD_OUTPUT_SVCD, 0, 0, false, 100)), "");
  const std::string text = disc_fit::TitleLimitText(Facts(DVD_OUTPUT_DVD, 0, 0, false, 100));
  EXPECT_EQ(text.rfind("This project has 100 albums, and a DVD holds at most 99 titles", 0), 0u) << text;
}

TEST(DiscFit, ATooSmallMediumIsToldAsSuch) {
  const std::string text = MediumTooSmallText(UINT64_C(23576) * 2048, UINT64_C(10000) * 2048);
  EXPECT_EQ(
      text.rfind(
          "The DVD does not fit on the disc in the recorder: it needs 49 MB, and the disc holds 20 MB.", 0),
      0u)
      << text;
  EXPECT_EQ(text.find("take another disc"), std::string::npos);
  EXPECT_EQ(MegabytesText(UINT64_C(4700372992)), "4,700");
  EXPECT_EQ(MegabytesText(999999), "0");
  EXPECT_EQ(MegabytesText(UINT64_C(1234567000000)), "1,234,567");
}
