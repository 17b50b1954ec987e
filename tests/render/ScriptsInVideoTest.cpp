// Slide texts in every script as a made video shows them: one album whose slides each carry a
// text in one way of writing, written as an MP4 by the real ffmpeg, its frames decoded by ffmpeg
// and each text's ink compared with the layout library's drawing of the same string, family and
// size (pango-view).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/ImageSprite.h"
#include "render/EncodeVideoDlg.h"
#include "tests/render/VideoOutputFixture.h"
#include "tests/support/Programs.h"
#include "tests/support/SnapshotPath.h"
#include "tests/support/TextReference.h"

namespace fs = std::filesystem;

namespace {

using rendertest::VideoOutputTest;

// At 768 x 576 a slide's picture is the editor's frame itself (a factor of 1), so a text of 24
// points is drawn with an em of 32 pixels.
constexpr int kPoints = 24;
constexpr double kEm = kPoints * 96.0 / 72.0;
// The band of the frame the texts stand in: placed at 240 units in the editor's 16:9 frame (432
// units high), which a 576-line picture shows 80 lines lower.
constexpr int kBandTop = 290, kBandHeight = 100;
// The share of the ink that may differ from the reference's: filled outlines against rasterised
// glyphs differ at every edge by fractions of a pixel, and the encoder's quantising softens the
// edges a little more: measured 0.14 (emoji) to 0.31 (Devanagari, the densest strokes), Latin 0.23.
// One glyph of a dozen left out or moved by its width adds some 0.1; a word reversed or its
// letters unjoined far more.
constexpr double kInkTolerance = 0.34;
// The ink's width against the reference's: the advances agree within a pixel over the line.
constexpr double kWidthTolerance = 0.03;

// The ink's box: its first and last columns holding ink.
int InkWidth(const pictavo::test::InkPicture& p) {
  int left = p.width, right = -1;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.At(x, y) >= 96) left = std::min(left, x), right = std::max(right, x);
  return right < 0 ? 0 : right - left + 1;
}

// Every script of the shared table, and Korean.
std::vector<pictavo::test::ScriptSample> Samples() {
  std::vector<pictavo::test::ScriptSample> samples(std::begin(pictavo::test::kScriptSamples),
                                                   std::end(pictavo::test::kScriptSamples));
  samples.push_back(pictavo::test::kKoreanSample);
  return samples;
}

TEST_F(VideoOutputTest, SlideTextsInEveryScriptAsTheLayoutLibraryDrawsThem) {
  const std::vector<pictavo::test::ScriptSample> samples = Samples();
  CAVOutputProfile* profile = UseGroup("MP4");
  ASSERT_NE(profile, nullptr);
  profile->GetOption(AVOPT_VIDEO_SIZE)->strValue = "768x576";
  profile->GetOption(AVOPT_VIDEO_BITRATE)->strValue = "4000";

  CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Scripts");
  album->GetAlbumEffect()->GetTitleSettings()->bEnabled = 0;
  const std::string black =
      rendertest::MakePhoto(m_dir / "photos/black.jpg", 768, 576, RGB(0, 0, 0), RGB(0, 0, 0));
  for (const auto& sample : samples) {
    CDVDImage* slide = rendertest::AddSlide(*album, black, 1, 2, "Fade[TransitionLib]");
    auto* text = new CDVDImageText(slide);
    _DVDImageTextFont font;
    CDVDImageText::SetDefaultTextFontData(&font);
    std::snprintf(font.szFaceName, sizeof font.szFaceName, "DejaVu Sans");
    font.nFontSize = kPoints;
    font.bShadow = 0;
    font.nAlign = 0;
    text->SetDVDImageTextFont(&font);
    text->Set_strText(sample.text);
    text->Set_ptPosition(POINT{40, 240});
    text->SetTextSize();
    slide->AddImageSprite(text, 0);
  }
  CEncodeVideoDlg dlg;
  const Run run = Encode(dlg);
  ASSERT_TRUE(run.finished);
  std::string video;
  for (const std::string& file : OutputFiles())
    if (file.ends_with(".mp4")) video = file;
  ASSERT_FALSE(video.empty()) << "no MP4 written";

  // A frame of the first slide whole, for a person to look at.
  EXPECT_TRUE(pictavo::test::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-ss", "2", "-i", video,
                                  "-frames:v", "1", pictavo::test::SnapshotPath("video-script-slide.png")}));
  // The text band of a frame every half second, the letters dark on light for the measure.
  const fs::path frames = fs::path(video).parent_path() / "frames";
  fs::create_directories(frames);
  ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-nostdin", "-v", "error", "-i", video, "-vf",
                                  "fps=2,crop=iw:" + std::to_string(kBandHeight) +
                                      ":0:" + std::to_string(kBandTop) + ",format=gray,negate",
                                  (frames / "f%03d.png").string()}));
  const auto frameFile = [&](size_t index) {
    char name[16];
    std::snprintf(name, sizeof name, "f%03zu.png", index + 1);
    return frames / name;
  };
  std::vector<pictavo::test::InkPicture> shown;
  for (size_t i = 0; fs::exists(frameFile(i)); ++i)
    shown.push_back(pictavo::test::InkOfPng(frameFile(i).string()));
  ASSERT_GT(shown.size(), samples.size());

  // Each text is found in the frames in the slides' order, as the reference draws it.
  size_t after = 0;
  for (const auto& sample : samples) {
    SCOPED_TRACE(sample.what);
    // Drawn as the video shows it, white letters and colour emoji on black, then made dark on light
    // as the frames are.
    const std::string drawn = (frames / (std::string(sample.what) + "-reference.png")).string();
    ASSERT_FALSE(pictavo::test::ReferenceLayout(sample.text, "DejaVu Sans", kEm, drawn, /*transparent*/ false,
                                                /*kerned*/ false, /*lightOnDark*/ true)
                     .empty());
    const std::string referencePng =
        pictavo::test::SnapshotPath(std::string("video-script-") + sample.what + "-reference.png");
    ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", drawn, "-vf",
                                    "format=gray,negate", "-frames:v", "1", "-update", "1", referencePng}));
    const pictavo::test::InkPicture reference = pictavo::test::InkOfPng(referencePng);
    double best = 1;
    size_t at = 0;
    for (size_t f = after; f < shown.size(); ++f) {
      const double differ = pictavo::test::InkDifference(reference, shown[f]);
      if (differ < best) best = differ, at = f;
    }
    const double width = InkWidth(shown[at]), referenceWidth = InkWidth(reference);
    std::printf("video slide text %-8s differing share %.3f, ink width %.0f against %.0f (%+.1f %%)\n",
                sample.what, best, width, referenceWidth, 100 * (width / referenceWidth - 1));
    EXPECT_LT(best, kInkTolerance);
    EXPECT_NEAR(width, referenceWidth, referenceWidth * kWidthTolerance);
    fs::copy_file(frameFile(at),
                  pictavo::test::SnapshotPath(std::string("video-script-") + sample.what + "-frame.png"),
                  fs::copy_options::overwrite_existing);
    after = at + 1;
  }
}

}  // namespace
