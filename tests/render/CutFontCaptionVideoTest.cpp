// A slide text set in a font of the user's cut inside its glyph table, in a made MP4 (a frame
// decoded by ffmpeg): the characters lost past the cut come from another face, and the text still
// stands inside the box the user placed near the frame's left edge, its first letter not cut off.
// Fontconfig reads its configuration once a process, so the video is made in a child that starts
// with the test's own fonts folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/ImageSprite.h"
#include "render/EncodeVideoDlg.h"
#include "tests/render/VideoOutputFixture.h"
#include "tests/support/CutFont.h"
#include "tests/support/LineInk.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Programs.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SnapshotPath.h"
#include "tests/support/TestInChild.h"

namespace fs = std::filesystem;

namespace {

using rendertest::VideoOutputTest;

constexpr const char* kChildState = "PICTAVO_TEST_CAPTION_FONT";
constexpr int kWidth = 768, kHeight = 576;
// Placed this many units from the frame's left edge, which a 768-wide frame shows as pixels.
constexpr int kLeft = 6;

class CutFontCaptionTest : public VideoOutputTest {
 protected:
  void MakeTheVideo(const std::string& state);
};

void CutFontCaptionTest::MakeTheVideo(const std::string& state) {
  CAVOutputProfile* profile = UseGroup("MP4");
  ASSERT_NE(profile, nullptr);
  profile->GetOption(AVOPT_VIDEO_SIZE)->strValue = "768x576";
  profile->GetOption(AVOPT_VIDEO_BITRATE)->strValue = "4000";
  CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Cut");
  album->GetAlbumEffect()->GetTitleSettings()->bEnabled = 0;
  CDVDImage* slide =
      rendertest::AddSlide(*album, Photo("black.jpg", 768, 576, RGB(0, 0, 0)), 1, 2, "Fade[TransitionLib]");
  auto* text = new CDVDImageText(slide);
  _DVDImageTextFont font;
  CDVDImageText::SetDefaultTextFontData(&font);
  std::snprintf(font.szFaceName, sizeof font.szFaceName, "%s", "Pictavo Cut");
  font.nFontSize = 48;
  font.bShadow = 0;
  font.nAlign = 1;
  font.clrText = RGB(255, 255, 255);
  text->SetDVDImageTextFont(&font);
  // Greek letters and the ellipsis beside an Arabic word: a shaped line.
  text->Set_strText("T\u03A9\u2026\u03A9 \u0631\u062D\u0644\u0629 \u03A9\u2026");
  text->SetTextSize();
  text->Set_ptPosition(POINT{kLeft, 200});
  slide->AddImageSprite(text, 0);
  CEncodeVideoDlg dlg;
  ASSERT_TRUE(Encode(dlg).finished);
  std::string video;
  for (const std::string& file : OutputFiles())
    if (file.ends_with(".mp4")) video = file;
  ASSERT_FALSE(video.empty()) << "no MP4 written";
  const std::string frame = pictavo::test::SnapshotPath("cut-font-caption-video-" + state + ".png");
  ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-ss", "1.5", "-i", video,
                                  "-frames:v", "1", "-update", "1", frame}));
  pictavo::test::Picture picture;
  ASSERT_TRUE(pictavo::test::ReadPng(frame, &picture));
  ASSERT_EQ(picture.width, kWidth);
  const auto inked = [&](int x, int y) { return GetGValue(picture.At(x, y)) > 96; };
  const std::vector<pictavo::test::InkSpan> columns =
      pictavo::test::InkColumns(kWidth, pictavo::test::InkSpan{0, picture.height - 1}, inked);
  ASSERT_FALSE(columns.empty()) << "no caption";
  const int box = static_cast<int>(text->Get_szSize().cx);
  std::printf("%s: box %d..%d, ink %d..%d\n", state.c_str(), kLeft, kLeft + box, columns.front().from,
              columns.back().to);
  // Its first letter where the box starts, not cut by the frame's edge; its last inside the box.
  EXPECT_GE(columns.front().from, kLeft - 2) << "the first letter reaches out of its box";
  EXPECT_LE(columns.back().to, kLeft + box + 2) << "the last letter reaches out of its box";
}

TEST_F(CutFontCaptionTest, ATextInAFontCutInsideItsGlyphsStaysInItsBox) {
  if (const char* state = std::getenv(kChildState)) return MakeTheVideo(state);
  if (!fs::is_regular_file(pictavo::test::kDejaVuSans)) GTEST_SKIP() << "no DejaVu Sans";
  for (const char* state : {"whole", "third"}) {
    SCOPED_TRACE(state);
    const pictavo::test::ScratchDir dir;
    const std::string fonts = dir / "fonts";
    const std::string font = pictavo::test::FontOfItsOwnFamily(fonts);
    const std::string config = dir / "fonts.conf";
    std::ofstream(config)
        << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <cachedir>" << (dir / "cache") << "</cachedir>\n  <dir>"
        << fonts << "</dir>\n"
        << "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n</fontconfig>\n";
    // Listed whole, then cut, as a download that broke off after the desktop saw it.
    ASSERT_TRUE(pictavo::test::Run({"env", "FONTCONFIG_FILE=" + config, "fc-cache", fonts}));
    if (std::string(state) == "third") ASSERT_TRUE(pictavo::test::FontCutAtAThirdConsistently(font));
    const pictavo::test::ChildResult child =
        pictavo::test::RunTestInChild("CutFontCaptionTest.ATextInAFontCutInsideItsGlyphsStaysInItsBox",
                                      {{"FONTCONFIG_FILE", config}, {kChildState, state}}, 240000);
    EXPECT_EQ(child.status, 0) << child.output;
    std::printf("%s", child.output.c_str());
  }
}

}  // namespace
