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

TEST(DiscFit, CapacityQuestionGivesBothFiguresAndSaysWhatIsKnown) {
  const uint64_t dvd = disc_fit::NominalCapacityBytes(DVD_OUTPUT_DVD);
  const uint64_t cd = disc_fit::NominalCapacityBytes(DVD_OUTPUT_VCD);
  const uint64_t mb = 1048576;
  struct Case {
    const char* what;
    disc_fit::Facts facts;
    uint64_t least;    // the least the image can be (0: as needed)
    const char* says;  // how the question starts; null: no question
    const char* will;  // what it says of the fit
  };
  const Case cases[] = {
      {"a 4-hour DVD image", Facts(DVD_OUTPUT_DVD, 5814 * mb, dvd, false), 4900 * mb,
       "This DVD needs about 5,814 MB by the estimate, at least 4,900 MB, and a single-layer DVD holds 4,482 "
       "MB.",
       "will not fit on such a disc"},
      {"a DVD on a small medium",
       Facts(DVD_OUTPUT_DVD, 55 * mb, disc_fit::MediumCapacityBytes(DVD_OUTPUT_DVD, 10000), true), 0,
       "This DVD needs about 55 MB by the estimate, and the disc in the recorder holds 19 MB.",
       "The burn would fail once everything is encoded."},
      {"a DVD within the margin", Facts(DVD_OUTPUT_DVD, 4600 * mb, dvd, false), 4300 * mb,
       "This DVD needs between 4,300 MB and 4,600 MB by the estimate, and a single-layer DVD holds 4,482 MB.",
       "may not fit on such a disc"},
      {"a burn within the margin",
       Facts(DVD_OUTPUT_DVD, 24 * mb, disc_fit::MediumCapacityBytes(DVD_OUTPUT_DVD, 10000), true), 18 * mb,
       "This DVD needs between 18 MB and 24 MB by the estimate, and the disc in the recorder holds 19 MB.",
       "It may not fit"},
      {"a long Super Video CD", Facts(DVD_OUTPUT_SVCD, 1396 * mb, cd, false), 0,
       "This Super Video CD needs about 1,396 MB by the estimate, and a 74-minute CD holds 746 MB.",
       "will not fit"},
      // The same CD-R the Video-CD job's space message gives as capacity x 2352 / 1048576 MB.
      {"a Video CD on its medium",
       Facts(DVD_OUTPUT_VCD, 900 * mb, disc_fit::MediumCapacityBytes(DVD_OUTPUT_VCD, 359847), true), 0,
       "This Video CD needs about 900 MB by the estimate, and the disc in the recorder holds 807 MB.",
       "The burn would fail"},
      {"a small CD-R",
       Facts(DVD_OUTPUT_SVCD, 12 * mb, disc_fit::MediumCapacityBytes(DVD_OUTPUT_SVCD, 4000), true), 0,
       "This Super Video CD needs about 12 MB by the estimate, and the disc in the recorder holds 8.9 MB.",
       "fail"},
      // A small disc in tenths of a megabyte: the least rounded down, what is needed up.
      {"a small DVD on a small medium",
       Facts(DVD_OUTPUT_DVD, 2989392, disc_fit::MediumCapacityBytes(DVD_OUTPUT_DVD, 1000), true), 2391513,
       "This DVD needs about 2.9 MB by the estimate, at least 2.2 MB, and the disc in the recorder holds "
       "1.9 MB.",
       "The burn would fail"},
      {"exactly full", Facts(DVD_OUTPUT_DVD, dvd, dvd, false), 0, nullptr, nullptr},
      {"well within", Facts(DVD_OUTPUT_DVD, 7000000, dvd, false), 0, nullptr, nullptr},
      {"no capacity known", Facts(DVD_OUTPUT_DVD, 7000000, 0, true), 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    disc_fit::Facts facts = c.facts;
    facts.leastBytes = c.least;
    const std::string text = disc_fit::CapacityQuestion(facts);
    if (c.says == nullptr) {
      EXPECT_EQ(text, "") << c.what;
      continue;
    }
    EXPECT_EQ(text.rfind(c.says, 0), 0u) << c.what << ": " << text;
    EXPECT_NE(text.find(c.will), std::string::npos) << c.what << ": " << text;
    EXPECT_NE(text.find("Go on all the same?"), std::string::npos) << c.what;
    // An image may be wanted larger than a disc; a burn on the medium cannot be.
    EXPECT_EQ(text.find("image file can be made") != std::string::npos, !c.facts.medium) << c.what;
    EXPECT_EQ(disc_fit::CapacitySurelyShort(facts), text.find("may not fit") == std::string::npos) << c.what;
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
          "The DVD does not fit on the disc in the recorder: it needs 47 MB, and the disc holds 19 MB.", 0),
      0u)
      << text;
  EXPECT_EQ(text.find("take another disc"), std::string::npos);
  // Megabytes as the disc's space messages count them (a single-layer DVD's 2,295,104 sectors / 512).
  EXPECT_EQ(MegabytesText(UINT64_C(4700372992)), "4,482");
  EXPECT_EQ(MegabytesText(1048575), "0");
  EXPECT_EQ(MegabytesText(UINT64_C(1234567) * 1048576), "1,234,567");
}

// A small disc is not shown as a megabyte more than it is: tenths below 10 MB, whole megabytes
// above; what is needed rounded up, what a disc holds down.
TEST(DiscFit, DiscSizesReadAsTheyAre) {
  const uint64_t mb = 1048576;
  struct Case {
    uint64_t bytes;
    const char* up;
    const char* down;
  };
  const Case cases[] = {
      {0, "0.0 MB", "0.0 MB"},
      {1, "0.1 MB", "0.0 MB"},
      {2989392, "2.9 MB", "2.8 MB"},
      {3 * mb, "3.0 MB", "3.0 MB"},
      {10 * mb - 1, "10 MB", "9.9 MB"},
      {10 * mb, "10 MB", "10 MB"},
      {10 * mb + 1, "11 MB", "10 MB"},
      {UINT64_C(4700372992), "4,483 MB", "4,482 MB"},
      {UINT64_C(1234567) * mb, "1,234,567 MB", "1,234,567 MB"},
      {UINT64_MAX, "17,592,186,044,416 MB", "17,592,186,044,415 MB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DiscSizeText(c.bytes, SizeRounding::kUp), c.up) << c.bytes;
    EXPECT_EQ(DiscSizeText(c.bytes, SizeRounding::kDown), c.down) << c.bytes;
  }
}

// The figure the burn page shows once it is made: what it needs about rounded up, the least rounded
// down (left out when they read alike), and how it was made when that is said.
TEST(DiscFit, FigureTextSaysBothFiguresAndHowTheyWereMade) {
  const uint64_t mb = 1048576;
  struct Case {
    int type;
    uint64_t needed, least;
    const char* note;
    const char* says;
  };
  const Case cases[] = {
      {DVD_OUTPUT_DVD, 5545 * mb, 3327 * mb,
       "measured on 48 of its 100000 photos, the others counted at their mean",
       "This DVD needs about 5,545 MB by the estimate, at least 3,327 MB; measured on 48 of its 100000 "
       "photos, "
       "the others counted at their mean."},
      {DVD_OUTPUT_DVD, 2989392, 2391513, "", "This DVD needs about 2.9 MB by the estimate, at least 2.2 MB."},
      {DVD_OUTPUT_SVCD, 12 * mb, 0, "", "This Super Video CD needs about 12 MB by the estimate."},
      {DVD_OUTPUT_VCD, 900 * mb, 900 * mb, "", "This Video CD needs about 900 MB by the estimate."},
  };
  for (const Case& c : cases) {
    disc_fit::Facts facts = Facts(c.type, c.needed, 0, false);
    facts.leastBytes = c.least;
    EXPECT_EQ(disc_fit::FigureText(facts, c.note), c.says);
  }
}
