// The subtitle pictures and control file of a photo album: cues, control lines, escaping, and
// files that cannot be written whole.
#include "disc/engines/SubtitleFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/encoders/DiscMpeg.h"
#include "tests/support/Programs.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TextReference.h"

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

// The cues: the slides with text, each from its slide's start to its end in the album's stream
// (after the title), shown from the tenth of its first second; every character of the text as
// typed, markup of any form included; blank lines left out.
TEST(SubtitleCues, TimedFromTheStreamsStartWithEveryCharacter) {
  struct Want {
    int start, end;
    std::string text;
  };
  struct Case {
    const char* what;
    std::vector<SlideSetup> slides;
    int title;
    std::vector<Want> want;
  };
  const Case kCases[] = {
      {"first two slides without text",
       {{1, 4, ""}, {1, 4, ""}, {1, 4, "Third"}},
       0,
       {{1010, 1510, "Third"}}},
      {"a gap between cues", {{1, 2, "A"}, {1, 2, ""}, {1, 2, "C"}}, 2, {{210, 510, "A"}, {810, 1110, "C"}}},
      {"3725 s in after a 5 s title", {{0, 3725, ""}, {1, 9, "Late"}}, 5, {{373010, 374010, "Late"}}},
      {"markup of every form and accents stay as typed",
       {{1, 1, "Première ligne & <deux> \"q\" | [br] {\\b1} ~"}},
       0,
       {{10, 210, "Première ligne & <deux> \"q\" | [br] {\\b1} ~"}}},
      {"lines without text left out, any line end",
       {{1, 1, "  first\r\n\r\n   \nsecond\rthird"}},
       0,
       {{10, 210, "first\nsecond\nthird"}}},
      {"lines past the eighth join it",
       {{1, 1, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10"}},
       0,
       {{10, 210, "1\n2\n3\n4\n5\n6\n7\n8 9 10"}}},
      {"no text at all", {{1, 1, ""}, {1, 1, " \n "}}, 0, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    AlbumFixture f(c.slides, c.title);
    const std::vector<SubtitleCue> cues = SubtitleCues(*f.album);
    ASSERT_EQ(cues.size(), c.want.size());
    for (size_t i = 0; i < cues.size(); ++i) {
      EXPECT_EQ(cues[i].start, c.want[i].start);
      EXPECT_EQ(cues[i].end, c.want[i].end);
      EXPECT_EQ(cues[i].text, c.want[i].text);
    }
  }
}

// The control file names each cue's picture with its times as the multiplexer reads them, and
// the TV system it times the stream in.
TEST(SubtitleControl, NamesEachPictureWithItsTimesAndTheTvSystem) {
  struct Case {
    const char* what;
    int tv;  // 1 PAL
    int title;
    std::vector<std::string> wantParts;
  };
  const Case kCases[] = {
      {"PAL",
       1,
       0,
       {"<subpictures format=\"PAL\">", "start=\"00:00:00.10\" end=\"00:00:03.10\" image=\"%s_1.png\"",
        "start=\"00:00:06.10\" end=\"00:00:09.10\" image=\"%s_2.png\""}},
      {"NTSC after an hour's title",
       0,
       3600,
       {"<subpictures format=\"NTSC\">", "start=\"01:00:00.10\" end=\"01:00:03.10\" image=\"%s_1.png\""}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    AlbumFixture f({{1, 2, "Hi"}, {1, 2, ""}, {1, 2, "There"}}, c.title);
    f.project.GetOptionsData()->nTVSystem = c.tv;
    ASSERT_EQ(WriteSubpictureControlFile(f.album), 1);
    const std::string xml = ReadWholeFile(f.Base() + "_.xml");
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n", 0), 0u);
    for (std::string part : c.wantParts) {
      if (const size_t at = part.find("%s"); at != std::string::npos) part.replace(at, 2, f.Base());
      EXPECT_NE(xml.find(part), std::string::npos) << part << "\n" << xml;
    }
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
  EXPECT_TRUE(fs::exists(f.Base() + "_1.png"));
}

TEST(SubtitleFiles, AFileNotWrittenWholeFailsAndIsRemoved) {
  // A disk that is full: every write of the control file fails, and it is not left behind.
  {
    AlbumFixture f({{1, 2, "One"}, {1, 2, "Two"}});
    const std::string path = f.Base() + "_.xml";
    fs::create_symlink("/dev/full", path);
    EXPECT_EQ(WriteSubpictureControlFile(f.album), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
  }
  // A folder in the place of a file: it cannot be made, and the pictures made before it go too.
  struct Case {
    const char* what;
    const char* inTheWay;
  };
  for (const Case& c : {Case{"control", "_.xml"}, Case{"second picture", "_2.png"}}) {
    SCOPED_TRACE(c.what);
    AlbumFixture f({{1, 2, "One"}, {1, 2, "Two"}});
    fs::create_directory(f.Base() + c.inTheWay);
    const bool control = std::string(c.inTheWay) == "_.xml";
    EXPECT_EQ(control ? WriteSubpictureControlFile(f.album) : WriteSubtitleScript(f.album), 0);
    if (!control) EXPECT_FALSE(fs::exists(f.Base() + "_1.png"));
  }
}

// The subtitle's letters as the disc holds them (the multiplexer's stream read back by spuunmux,
// its own decoder), stretched as the screen shows them: where they cover.
pictavo::test::InkPicture SubtitleOnScreen(const std::string& folder, const std::string& text, bool wide,
                                           const std::string& snapshot) {
  AlbumFixture f({{0, 2, text.c_str()}});
  f.project.GetOptionsData()->nTVSystem = 1;
  f.project.GetOptionsData()->nAspectCorrection = wide ? 2 : 1;
  CDVDSubtitleFont font;
  font.Set_nFontSize(24);
  f.album->SetDVDSubtitleFont(font);
  const std::string video = folder + (wide ? "/black-16x9.mpg" : "/black-4x3.mpg");
  if (!fs::exists(video))
    EXPECT_TRUE(pictavo::test::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                    "color=black:r=25:d=3:s=720x576", "-target", "pal-dvd", "-aspect",
                                    wide ? "16:9" : "4:3", video}));
  EXPECT_EQ(WriteSubpictureControlFile(f.album), 1);
  EXPECT_EQ(WriteSubtitleScript(f.album), 1);
  const std::string muxed = f.Base() + ".mpg";
  CSubpictureMux mux;
  EXPECT_EQ(mux.SubPictureMux(1, video.c_str(), muxed.c_str(), (f.Base() + "_.xml").c_str(), nullptr), 0)
      << mux.GetErrorText().GetString();
  const std::string spu = f.dir.Path() + "/spu";
  fs::create_directories(spu);
  EXPECT_TRUE(pictavo::test::Run({"spuunmux", "-o", spu + "/sub", muxed}));
  // A frame pixel is 16/15 (PAL 4:3) or 64/45 (PAL 16:9) as wide as high on the screen.
  const std::string stretch = wide ? "64/45" : "16/15";
  EXPECT_TRUE(pictavo::test::Run({"ffmpeg", "-v", "error", "-y", "-i", spu + "/sub00000.png", "-vf",
                                  "format=rgba,alphaextract,negate,scale=iw*" + stretch + ":ih:flags=bicubic",
                                  "-frames:v", "1", "-update", "1", snapshot}));
  return pictavo::test::InkOfPng(snapshot);
}

// Subtitles in every script reach the disc as the text layout library draws them (pango-view, in
// the same family at the same size), every character shaped and in its order, with the outline
// the disc's subtitles have; on a 16:9 disc the words keep their width on the screen.
TEST(SubtitlePictures, EveryScriptOnTheDiscAsTheLayoutLibraryDrawsIt) {
  // The outline reaches this far past the letters (an em of 24 lines).
  constexpr int kOutline = 2;
  // Share of the covered area that may differ from the reference's after the two are laid on
  // each other: the edges of a picture of three colours stretched for the screen against the
  // reference's letters grown by the outline (0.12 to 0.19 here, the most for the emoji); the
  // words' widths are held to 3 % besides.
  constexpr double kCoverTolerance = 0.22;
  ScratchDir folder;
  for (const pictavo::test::ScriptSample& sample : pictavo::test::kScriptSamples) {
    SCOPED_TRACE(sample.what);
    const std::string prefix = std::string("subtitle-script-") + sample.what;
    const std::string referencePng = pictavo::test::SnapshotPath(prefix + "-reference.png");
    ASSERT_FALSE(pictavo::test::ReferenceLayout(sample.text, "DejaVu Sans", 24, referencePng, true).empty());
    const pictavo::test::InkPicture reference =
        pictavo::test::CoverOfPng(referencePng, folder.Path() + "/" + prefix + "-reference-cover.png");
    double widths[2] = {0, 0};
    for (const bool wide : {false, true}) {
      SCOPED_TRACE(wide ? "16:9" : "4:3");
      const pictavo::test::InkPicture disc =
          SubtitleOnScreen(folder.Path(), sample.text, wide,
                           pictavo::test::SnapshotPath(prefix + (wide ? "-16x9.png" : "-4x3.png")));
      ASSERT_GT(disc.width, 0) << "no subpicture on the disc";
      const pictavo::test::CoverMatch match = pictavo::test::MatchCover(reference, kOutline, disc);
      ASSERT_GT(match.width, 0) << "nothing covered";
      widths[wide ? 1 : 0] = match.width;
      EXPECT_NEAR(match.width, match.referenceWidth, match.referenceWidth * 0.03);
      EXPECT_LT(match.differ, kCoverTolerance);
    }
    EXPECT_NEAR(widths[1] / widths[0], 1.0, 0.02) << "the word's width on the screen, 16:9 against 4:3";
  }
}

TEST(XmlEscape, FiveCharactersBecomeEntities) {
  EXPECT_EQ(XmlEscape("a\"b&c'd<e>f é"), "a&quot;b&amp;c&apos;d&lt;e&gt;f é");
  EXPECT_EQ(XmlEscape(""), "");
}

}  // namespace
