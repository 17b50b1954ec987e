// The pictures the program draws into a video in place of what it cannot show speak the user's
// language, read on the drawn picture as a person reads it; the name of the photo that could not
// be read shows its directional controls, so it cannot pass for another name. The words said at
// the job's end are German too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "modules/image/CxImage.h"
#include "render/SlidePictures.h"
#include "services/LanguageFile.h"
#include "services/LanguageSettings.h"
#include "tests/support/EnglishSentences.h"
#include "tests/support/PngPicture.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScreenText.h"
#include "tests/support/SnapshotPath.h"

namespace {

// The language of the program for the test's length.
struct German {
  German() : saved(g_languageSettings.LangIniFile) {
    pictavo::shell::SetLanguageRoot(std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/data");
    g_languageSettings.LangIniFile = "lang_deu.ini";
  }
  ~German() {
    g_languageSettings.LangIniFile = saved;
    pictavo::shell::SetLanguageRoot("");
  }
  CString saved;
};

std::string Saved(CxImage& picture, const std::string& name) {
  pictavo::test::Picture png;
  png.width = static_cast<int>(picture.GetWidth());
  png.height = static_cast<int>(picture.GetHeight());
  for (int y = 0; y < png.height; ++y)
    for (int x = 0; x < png.width; ++x) {
      const RGBQUAD c = picture.GetPixelColor(x, png.height - 1 - y);
      png.rgb.insert(png.rgb.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
    }
  const std::string path = pictavo::test::SnapshotPath(name);
  EXPECT_TRUE(pictavo::test::WritePng(path, png));
  return path;
}

}  // namespace

TEST(PlaceholderWords, DrawnInTheUsersLanguage) {
  German german;
  pictavo::test::ScratchDir scratch;
  CxImage placeholder;
  pictavo::render::MakePlaceholderPicture(placeholder, SIZE{960, 540}, "/photos/Invoice\u202Efdp.jpg");
  const std::string read = pictavo::test::ReadScreenText(Saved(placeholder, "placeholder-german.png"),
                                                         scratch.Path() + "/large.png");
  EXPECT_NE(read.find("angezeigt"), std::string::npos) << read;
  EXPECT_EQ(read.find("cannot"), std::string::npos) << read;
  EXPECT_NE(read.find("U+202E"), std::string::npos) << "the override shown: " << read;
  EXPECT_EQ(read.find("gpj.pdf"), std::string::npos) << "the name reversed: " << read;

  CxImage empty;
  pictavo::render::MakeNoPhotosPicture(empty, SIZE{768, 576});
  const std::string none =
      pictavo::test::ReadScreenText(Saved(empty, "no-photos-german.png"), scratch.Path() + "/large2.png");
  EXPECT_NE(none.find("Diashow"), std::string::npos) << none;
  EXPECT_EQ(none.find("photos"), std::string::npos) << none;
}

TEST(PlaceholderWords, JobEndWordsInTheUsersLanguage) {
  German german;
  const std::vector<std::string> english =
      pictavo::test::EnglishPhrases(std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/data/lang");
  for (const char* made : {"the video", "the disc"}) {
    SCOPED_TRACE(made);
    const std::string text(
        pictavo::render::UnreadSourcesWarning({"/photos/a.jpg"}, {"/clips/b.mp4"}, {}, made).GetString());
    EXPECT_NE(text.find("/photos/a.jpg"), std::string::npos) << text;
    EXPECT_NE(text.find(made == std::string("the video") ? "das Video" : "die Disc"), std::string::npos)
        << text;
    for (const std::string& phrase : pictavo::test::EnglishIn(text, english))
      ADD_FAILURE() << phrase << " in " << text;
  }
}
