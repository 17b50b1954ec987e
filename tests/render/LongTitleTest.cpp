// Titles wider than the picture: every letter stays inside the frame, in a made video (a frame
// decoded by ffmpeg) and in the program's album preview (a snapshot of the headless display).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "render/EncodeVideoDlg.h"
#include "tests/render/VideoOutputFixture.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/LineInk.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Programs.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SnapshotPath.h"

namespace fs = std::filesystem;

namespace {

struct LongTitle {
  const char* what;
  const char* text;
};
// At 48 points each is far wider than a frame: words, scripts that mix directions, emoji
// sequences, and one word with no space to break at.
const LongTitle kLongTitles[] = {
    {"latin", "Summer Holidays 2026 Alps"},
    {"mixed", "Sommerferien 2026 \u05D7\u05D5\u05E4\u05E9\u05EA \u05E7\u05D9\u05E5 \u590F\u4F11\u307F Alpen"},
    {"emoji", "\U0001F468\u200D\U0001F469\u200D\U0001F467 Summer Holidays \U0001F3D4\uFE0F\u2600\uFE0F 2026"},
    {"unbroken", "SummerHolidays2026InTheAlps"},
};

// The box of the pixels of a region brighter than `above` in any channel.
struct InkBox {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; right < 0 when there is no ink
};
InkBox InkIn(const pictavo::test::Picture& p, int x0, int y0, int w, int h, int above) {
  InkBox box{x0 + w, y0 + h, -1, -1};
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const COLORREF c = p.At(x, y);
      if (std::max({GetRValue(c), GetGValue(c), GetBValue(c)}) <= above) continue;
      box.left = std::min(box.left, x), box.right = std::max(box.right, x);
      box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
    }
  return box;
}

// The ink stands clear of every edge of the region, by `margin` pixels, and is wide enough to be
// read: at least a third of the region (not shrunk to a speck).
void ExpectInside(const InkBox& ink, int x0, int y0, int w, int h, int margin) {
  ASSERT_GE(ink.right, 0) << "no title ink";
  EXPECT_GE(ink.left - x0, margin) << "ink at the left edge";
  EXPECT_GE(x0 + w - 1 - ink.right, margin) << "ink at the right edge";
  EXPECT_GE(ink.top - y0, margin) << "ink at the top edge";
  EXPECT_GE(y0 + h - 1 - ink.bottom, margin) << "ink at the bottom edge";
  EXPECT_GT(3 * (ink.right - ink.left + 1), w) << "the title was made too small";
}

using rendertest::VideoOutputTest;

TEST_F(VideoOutputTest, LongTitlesStayInsideTheVideoFrame) {
  constexpr int kWidth = 1280, kHeight = 720;
  for (const LongTitle& title : kLongTitles) {
    SCOPED_TRACE(title.what);
    GetProject()->NewProject();
    fs::remove_all(m_dir / "out");
    fs::create_directories(m_dir / "out");
    CAVOutputProfile* profile = UseGroup("MP4");
    ASSERT_NE(profile, nullptr);
    profile->GetOption(AVOPT_VIDEO_SIZE)->strValue = "1280x720";
    profile->GetOption(AVOPT_VIDEO_BITRATE)->strValue = "3000";
    CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Long");
    _ALBUM_TEXT_SETTINGS* settings = album->GetAlbumEffect()->GetTitleSettings();
    settings->bEnabled = 1;
    settings->nDuration = 2;
    settings->nFontSize = 48;
    settings->clrFont = RGB(255, 255, 255);
    settings->clrBackground = RGB(0, 0, 0);
    std::snprintf(settings->szText, sizeof settings->szText, "%s", title.text);
    rendertest::AddSlide(*album, Photo("black.jpg", 640, 360, RGB(0, 0, 0)), 1, 1, "Fade[TransitionLib]");
    CEncodeVideoDlg dlg;
    ASSERT_TRUE(Encode(dlg).finished);
    std::string video;
    for (const std::string& file : OutputFiles())
      if (file.ends_with(".mp4")) video = file;
    ASSERT_FALSE(video.empty()) << "no MP4 written";

    // The middle of the titles, past their fade in.
    const std::string frame =
        pictavo::test::SnapshotPath(std::string("long-title-video-") + title.what + ".png");
    ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-ss", "1", "-i", video,
                                    "-frames:v", "1", "-update", "1", frame}));
    pictavo::test::Picture picture;
    ASSERT_TRUE(pictavo::test::ReadPng(frame, &picture));
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    const InkBox ink = InkIn(picture, 0, 0, kWidth, kHeight, 100);
    std::printf("video title %-8s ink x %d..%d y %d..%d of %dx%d\n", title.what, ink.left, ink.right, ink.top,
                ink.bottom, kWidth, kHeight);
    ExpectInside(ink, 0, 0, kWidth, kHeight, kWidth / 100);
  }
}

// A right-to-left title too wide for one line, made by a user of that language: "2024!" is broken
// onto a line of its own, which reads as the title does, its "!" left of the digits (where the
// title ends). A left-to-right title so broken keeps its "!" right of them.
TEST_F(VideoOutputTest, EveryLineOfABrokenTitleReadsInTheTitlesDirection) {
  constexpr int kWidth = 1280, kHeight = 720;
  struct Case {
    const char* what;
    const char* locale;
    const char* text;
    int bangAt;  // -1 the "!" stands leftmost on the last line, 1 rightmost
  };
  const Case cases[] = {
      {"arabic", "ar_EG.UTF-8",
       "\u0631\u062D\u0644\u0629 \u0625\u0644\u0649 \u0627\u0644\u0642\u0627\u0647\u0631\u0629 2024!", -1},
      {"hebrew", "he_IL.UTF-8",
       "\u05D8\u05D9\u05D5\u05DC \u05DC\u05E7\u05D4\u05D9\u05E8 \u05D4\u05D2\u05D3\u05D5\u05DC 2024!", -1},
      {"english", "C.UTF-8", "Trip to Cairo 2024!", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pictavo::test::ScopedEnv lang("LANG", c.locale);
    GetProject()->NewProject();
    fs::remove_all(m_dir / "out");
    fs::create_directories(m_dir / "out");
    CAVOutputProfile* profile = UseGroup("MP4");
    ASSERT_NE(profile, nullptr);
    profile->GetOption(AVOPT_VIDEO_SIZE)->strValue = "1280x720";
    profile->GetOption(AVOPT_VIDEO_BITRATE)->strValue = "3000";
    CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Trip");
    _ALBUM_TEXT_SETTINGS* settings = album->GetAlbumEffect()->GetTitleSettings();
    settings->bEnabled = 1;
    settings->nDuration = 2;
    settings->nFontSize = 60;  // the words fit one line, "2024!" does not fit after them
    settings->clrFont = RGB(255, 255, 255);
    settings->clrBackground = RGB(0, 0, 0);
    std::snprintf(settings->szText, sizeof settings->szText, "%s", c.text);
    rendertest::AddSlide(*album, Photo("black.jpg", 640, 360, RGB(0, 0, 0)), 1, 1, "Fade[TransitionLib]");
    CEncodeVideoDlg dlg;
    ASSERT_TRUE(Encode(dlg).finished);
    std::string video;
    for (const std::string& file : OutputFiles())
      if (file.ends_with(".mp4")) video = file;
    ASSERT_FALSE(video.empty()) << "no MP4 written";
    const std::string frame =
        pictavo::test::SnapshotPath(std::string("broken-title-video-") + c.what + ".png");
    ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-ss", "1", "-i", video,
                                    "-frames:v", "1", "-update", "1", frame}));
    pictavo::test::Picture picture;
    ASSERT_TRUE(pictavo::test::ReadPng(frame, &picture));
    ASSERT_EQ(picture.width, kWidth);
    const auto inked = [&](int x, int y) { return GetGValue(picture.At(x, y)) > 128; };
    // Rows of a line are bridged where marks stand apart from the letters (the dots under them).
    const std::vector<pictavo::test::InkSpan> lines =
        pictavo::test::InkLines(kWidth, picture.height, inked, 12);
    ASSERT_EQ(lines.size(), 2u) << "the title in two lines";
    const std::vector<pictavo::test::InkSpan> columns = pictavo::test::InkColumns(kWidth, lines[1], inked);
    ASSERT_EQ(columns.size(), 5u) << "four digits and the \"!\" on the second line";
    EXPECT_EQ(pictavo::test::NarrowestAt(columns), c.bangAt) << "where the \"!\" stands";
  }
}

class LongTitlePreviewTest : public shelltest::RegistryFixture {};

// The sample project with a long title, played in the Album Preview tab: the titles' snapshot
// shows the whole of it inside the preview.
TEST_F(LongTitlePreviewTest, ALongTitleStaysInsideThePreview) {
  const fs::path source = std::getenv("PICTAVO_SOURCE_DIR");
  std::ifstream in(source / "samples/sample.r7m");
  std::stringstream read;
  read << in.rdbuf();
  std::string project = read.str();
  const size_t open = project.find("duration=\"5\">"), close = project.find("</title>");
  ASSERT_TRUE(open != std::string::npos && close != std::string::npos) << "the sample's titles";
  const size_t text = open + std::string("duration=\"5\">").size();
  project.replace(text, close - text, "Summer Holidays 2026 Alps");
  for (size_t at = 0; (at = project.find("path=\"media/", at)) != std::string::npos;)
    project.replace(at, 6, "path=\"" + (source / "samples").string() + "/"), at += 6;
  const std::string projectFile = (fs::path(folder.Path()) / "Long.r7m").string();
  std::ofstream(projectFile) << project;

  const std::string title = pictavo::test::SnapshotPath("long-title-preview.png");
  const std::string logFile =
      "\"" + (fs::path(folder.Path()) / "home/Documents/Talvane Pictavo/zel.log").string() + "\"";
  std::ostringstream script;
  script << "wait-window \"Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "click-at 681 210\n"  // the Album Preview tab
         << "wait-enabled 1445\n"
         << "click 1445\n"  // play from the beginning
         << "wait-line " << logFile << " \"Preview halfway through the titles\" 60\n"
         << "snapshot \"" << title << "\"\n"
         << "command 32791\n";
  const pid_t child = shelltest::StartProgram(folder.Path(), {projectFile}, script.str(), {},
                                              {"PICTAVO_DESKTOP=1024x768", "SDL_AUDIODRIVER=dummy"});
  ASSERT_EQ(shelltest::WaitForExit(child), 0);

  pictavo::test::Picture picture;
  ASSERT_TRUE(pictavo::test::ReadPng(title, &picture));
  // The preview area of the page: 592 x 333 at (316, 317) on the desktop; white letters on the
  // titles' dark blue.
  const InkBox ink = InkIn(picture, 316, 317, 592, 333, 160);
  std::printf("preview title ink x %d..%d y %d..%d\n", ink.left, ink.right, ink.top, ink.bottom);
  ExpectInside(ink, 316, 317, 592, 333, 3);
}

}  // namespace
