// The subtitle script and control file of a photo album: cues, control lines, escaping, and
// files that cannot be written whole.
#include "disc/engines/SubtitleFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;
using pictavo::test::ReadWholeFile;
using pictavo::test::ScratchDir;

namespace {

struct SlideSetup {
  int one, two;  // transition and display seconds
  const char* subtitle;
};

struct AlbumFixture {
  ScratchDir dir;
  CDVDProject project;
  CDVDAlbumImage* album;
  explicit AlbumFixture(const std::vector<SlideSetup>& slides, int titleSeconds = 0) {
    project.Put_strTempFilePathBase(dir.Path().c_str());
    project.ResetTempFilePath();
    album = project.AllocImageAlbum(nullptr);
    project.AddAlbum(album);
    for (const SlideSetup& s : slides) {
      auto* slide = new CDVDImage(album);
      slide->Put_strPathName("photo.jpg");
      album->AddDVDImage(slide);
      const int i = album->GetImageCount() - 1;
      album->Set_nOneDuration(i, s.one);
      album->Set_nTwoDuration(i, s.two);
      slide->Set_strSubtitle(s.subtitle);
    }
    _ALBUM_TEXT_SETTINGS* title = album->GetAlbumEffect()->GetTitleSettings();
    title->bEnabled = titleSeconds > 0;
    title->nDuration = titleSeconds;
  }
  std::string Base() const { return album->Get_strEncodeFileAllName().GetString(); }
};

TEST(SubtitleScript, CuesNumberedBySlideTimedFromTheStreamsStart) {
  struct Case {
    const char* what;
    std::vector<SlideSetup> slides;
    int title;
    std::string want;
  };
  const Case kCases[] = {
      {"first two slides without text",
       {{1, 4, ""}, {1, 4, ""}, {1, 4, "Third"}},
       0,
       "3\r\n00:00:10,100 --> 00:00:15,100\r\nThird\r\n\r\n"},
      {"gaps keep the slide numbers",
       {{1, 2, "A"}, {1, 2, ""}, {1, 2, "C"}},
       2,
       "1\r\n00:00:02,100 --> 00:00:05,100\r\nA\r\n\r\n3\r\n00:00:08,100 --> 00:00:11,100\r\nC\r\n\r\n"},
      {"3725 s in after a 5 s title",
       {{0, 3725, ""}, {1, 9, "Late"}},
       5,
       "2\r\n01:02:10,100 --> 01:02:20,100\r\nLate\r\n\r\n"},
      {"accents and ampersands stay as written",
       {{1, 1, "Café & crème"}},
       0,
       "1\r\n00:00:00,100 --> 00:00:02,100\r\nCafé & crème\r\n\r\n"},
      {"no text at all", {{1, 1, ""}}, 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    AlbumFixture f(c.slides, c.title);
    EXPECT_EQ(BuildSubtitleScript(*f.album), c.want);
    ASSERT_EQ(WriteSubtitleScript(f.album), 1);
    EXPECT_EQ(ReadWholeFile(f.Base() + "_.srt"), c.want);
  }
}

TEST(SubtitleControl, LinesNameScriptFontAndFrame) {
  struct Case {
    const char* what;
    const char* fontFile;
    int tv;  // 1 PAL
    std::vector<std::string> wantParts;
  };
  const Case kCases[] = {
      {"font with a folder, PAL",
       "/usr/share/fonts/truetype/DejaVuSans.ttf",
       1,
       {"font=\"DejaVuSans.ttf\"", "subtitle-fps=\"25\"",
        "movie-fps=\"25\" movie-width=\"720\" movie-height=\"576\""}},
      {"Windows folder, NTSC",
       "C:\\Windows\\Fonts\\arial.ttf",
       0,
       {"font=\"arial.ttf\"", "subtitle-fps=\"29.97\"", "movie-height=\"480\""}},
      {"ampersand in the font name", "/fonts/Tom & Jerry's.ttf", 1, {"font=\"Tom &amp; Jerry&apos;s.ttf\""}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    AlbumFixture f({{1, 2, "Hi"}});
    f.project.GetOptionsData()->nTVSystem = c.tv;
    CDVDSubtitleFont font;
    font.Set_strFontFileName(c.fontFile);
    font.Set_nFontSize(30);
    f.album->SetDVDSubtitleFont(font);
    ASSERT_EQ(WriteSubpictureControlFile(f.album), 1);
    const std::string xml = ReadWholeFile(f.Base() + "_.xml");
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<subpictures>\r\n\t<stream>\r\n", 0),
              0u);
    EXPECT_NE(xml.find("<textsub filename=\"" + f.Base() + "_.srt\" characterset=\"UTF-8\" \r\n"),
              std::string::npos);
    EXPECT_NE(xml.find("fontsize=\"30\""), std::string::npos);
    for (const std::string& part : c.wantParts)
      EXPECT_NE(xml.find(part), std::string::npos) << part << "\n" << xml;
    const std::string tail = "\t\t/>\r\n\t</stream> \r\n</subpictures>\r\n";
    EXPECT_EQ(xml.substr(xml.size() - tail.size()), tail);
  }
}

TEST(SubtitleControl, AccentedPathsReachTheXmlAsUtf8AndEscaped) {
  ScratchDir outer;
  AlbumFixture f({{1, 2, "Été"}});
  const std::string folder = outer.Path() + "/Prénom \"&\" <x>";
  f.project.Put_strTempFilePathBase(folder.c_str());
  f.project.ResetTempFilePath();
  ASSERT_EQ(WriteSubpictureControlFile(f.album), 1);
  ASSERT_EQ(WriteSubtitleScript(f.album), 1);
  const std::string xml = ReadWholeFile(f.Base() + "_.xml");
  EXPECT_NE(xml.find("Prénom &quot;&amp;&quot; &lt;x&gt;"), std::string::npos) << xml;
  EXPECT_NE(ReadWholeFile(f.Base() + "_.srt").find("Été"), std::string::npos);
}

TEST(SubtitleFiles, AFileNotWrittenWholeFailsAndIsRemoved) {
  struct Case {
    const char* what;
    bool control;
  };
  for (const Case& c : {Case{"script", false}, Case{"control", true}}) {
    SCOPED_TRACE(c.what);
    AlbumFixture f({{1, 2, "One"}, {1, 2, "Two"}});
    const std::string path = f.Base() + (c.control ? "_.xml" : "_.srt");
    // A disk that is full: every write fails.
    fs::create_symlink("/dev/full", path);
    EXPECT_EQ(c.control ? WriteSubpictureControlFile(f.album) : WriteSubtitleScript(f.album), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    // A folder in the file's place: the file cannot be made.
    fs::create_directory(path);
    EXPECT_EQ(c.control ? WriteSubpictureControlFile(f.album) : WriteSubtitleScript(f.album), 0);
  }
}

TEST(XmlEscape, FiveCharactersBecomeEntities) {
  EXPECT_EQ(XmlEscape("a\"b&c'd<e>f é"), "a&quot;b&amp;c&apos;d&lt;e&gt;f é");
  EXPECT_EQ(XmlEscape(""), "");
}

}  // namespace
