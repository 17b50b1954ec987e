// The subtitle script and control file of a photo album: cues, control lines, escaping, and
// files that cannot be written whole.
#include "disc/engines/SubtitleFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "tests/support/Programs.h"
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

// The script spumux reads: MPsub cues of the slides with text, each after the seconds since the
// last one ended and lasting its slide, in centiseconds with an exponent (no decimal separator
// for a locale to misread); every character of the text as typed, spumux's markup of other
// forms (`<...>`, `|`, `[br]`, `{\...}`) included.
TEST(SubtitleScript, CuesTimedFromTheStreamsStartWithEveryCharacter) {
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
       "FORMAT=TIME\n\n1010e-2 500e-2\nThird\n\n"},
      {"a gap between cues",
       {{1, 2, "A"}, {1, 2, ""}, {1, 2, "C"}},
       2,
       "FORMAT=TIME\n\n210e-2 300e-2\nA\n\n300e-2 300e-2\nC\n\n"},
      {"3725 s in after a 5 s title",
       {{0, 3725, ""}, {1, 9, "Late"}},
       5,
       "FORMAT=TIME\n\n373010e-2 1000e-2\nLate\n\n"},
      {"markup of every form and accents stay as typed",
       {{1, 1, "Première ligne & <deux> \"q\" | [br] {\\b1} ~"}},
       0,
       "FORMAT=TIME\n\n10e-2 200e-2\nPremière ligne & <deux> \"q\" | [br] {\\b1} ~\n\n"},
      {"lines without text left out, any line end",
       {{1, 1, "  first\r\n\r\n   \nsecond\rthird"}},
       0,
       "FORMAT=TIME\n\n10e-2 200e-2\nfirst\nsecond\nthird\n\n"},
      {"lines past the eighth join it",
       {{1, 1, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10"}},
       0,
       "FORMAT=TIME\n\n10e-2 200e-2\n1\n2\n3\n4\n5\n6\n7\n8 9 10\n\n"},
      {"no text at all", {{1, 1, ""}, {1, 1, " \n "}}, 0, ""},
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
    int tv;      // 1 PAL
    int aspect;  // 2 16:9
    std::vector<std::string> wantParts;
  };
  const Case kCases[] = {
      {"font with a folder, PAL",
       "/usr/share/fonts/truetype/DejaVuSans.ttf",
       1,
       1,
       {"font=\"DejaVuSans.ttf\"", "subtitle-fps=\"25\"",
        "movie-fps=\"25\" movie-width=\"720\" movie-height=\"576\" aspect=\"4:3\""}},
      {"Windows folder, NTSC",
       "C:\\Windows\\Fonts\\arial.ttf",
       0,
       1,
       {"font=\"arial.ttf\"", "subtitle-fps=\"29.97\"", "movie-height=\"480\""}},
      {"ampersand in the font name",
       "/fonts/Tom & Jerry's.ttf",
       1,
       1,
       {"font=\"Tom &amp; Jerry&apos;s.ttf\""}},
      // The multiplexer narrows its letters for a 16:9 title, so that they keep their shape.
      {"16:9, PAL", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 1, 2, {"aspect=\"16:9\""}},
      {"16:9, NTSC", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, 2, {"aspect=\"16:9\""}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    AlbumFixture f({{1, 2, "Hi"}});
    f.project.GetOptionsData()->nTVSystem = c.tv;
    f.project.GetOptionsData()->nAspectCorrection = c.aspect;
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

// The multiplexer draws a whole subtitle with one font: subtitles in a script the chosen font
// lacks name an installed face that has every character, by its full path (fontconfig's own
// reading of that file says so); subtitles the font can draw keep it.
TEST(SubtitleControl, SubtitlesTheFontLacksNameAFaceThatHasThem) {
  struct Case {
    const char* subtitle;
    bool keepsChosen;
  };
  const Case kCases[] = {{"Pr\xC3\xA9sident \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", true},
                         {"\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF "
                          "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
                          false}};
  const std::string chosen = std::string(CDVDSubtitleFont::GetDefaultFontFileName().GetString());
  ASSERT_FALSE(chosen.empty());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.subtitle);
    AlbumFixture f({{1, 2, "Hi"}, {2, 2, c.subtitle}});
    CDVDSubtitleFont font;
    font.Set_strFontFileName(chosen.c_str());
    f.album->SetDVDSubtitleFont(font);
    ASSERT_EQ(WriteSubpictureControlFile(f.album), 1);
    const std::string xml = ReadWholeFile(f.Base() + "_.xml");
    const size_t at = xml.find("font=\"");
    ASSERT_NE(at, std::string::npos);
    const std::string named = xml.substr(at + 6, xml.find('"', at + 6) - at - 6);
    if (c.keepsChosen) {
      EXPECT_EQ(named, fs::path(chosen).filename().string());
      continue;
    }
    ASSERT_TRUE(fs::path(named).is_absolute()) << named;
    // fontconfig lists the named file among those with every character of the subtitle.
    const std::string files = pictavo::test::Capture(
        {"fc-list", ":charset=3053 3093 306b 3061 306f 41f 440 438 432 435 442", "file"});
    EXPECT_NE(files.find(named + ":"), std::string::npos) << named << " not in\n" << files;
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
