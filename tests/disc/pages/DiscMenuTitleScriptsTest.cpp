// A DVD menu's title in every script as the viewer sees it: a PAL 4:3 disc made from the burn
// page of the demonstration host per string (one album of one photo, a menu of a second), the
// menu's first frame decoded by ffmpeg and stretched as the TV shows it, and the title's ink
// compared with the layout library's drawing of the same string in the basic template's title
// face (pango-view, which falls back for scripts the face lacks as our drawing does); its colours
// too: the emoji the layout library draws from a colour face keep their own, the letters the
// title's white.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/disc/pages/BurnPageRun.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Programs.h"
#include "tests/support/SnapshotPath.h"
#include "tests/support/TextReference.h"

namespace fs = std::filesystem;

namespace {

using namespace burnpage;
using pictavo::test::ScriptSample;

// The basic template's title: DejaVu Serif bold in cells of 44 lines of a 576-line screen, its box
// from line 36 to 104; the rule under it starts at 112.
constexpr int kTitleCell = 44;
constexpr int kBandTop = 24, kBandBottom = 111;
// The share of the ink that may differ from the reference's. Our letters are drawn with square
// pixels, narrowed to the disc's 720 columns, coded as MPEG-2 and stretched back for the measure,
// so every edge is softened by a resampling each way besides the coding: measured 0.05 (Arabic) to
// 0.29 (the kanji's thin strokes), Latin 0.20. One glyph of a dozen left out or moved by its width
// adds some 0.1; a mark lost or a word reversed far more (a Thai tone mark cut off at the top of
// the cell made 0.79, blanks after emoji as wide as an emoji 0.52).
constexpr double kInkTolerance = 0.34;
// The ink's width against the reference's: the advances agree within a pixel or two over the line.
constexpr double kWidthTolerance = 0.03;
// Columns past a colour glyph's box its colours may bleed into through the coding.
constexpr int kBleed = 6;
// Of the colour glyphs' boxes (the whole band high), the share of pixels in clearly saturated
// colours: measured 0.081 with the emoji in their own colours, 0 with them drawn in the text's white.
constexpr double kEmojiSaturated = 0.03;
// Saturated pixels allowed elsewhere in the band (letters, ground, shadow): measured 0 in every
// script.
constexpr int kStraySaturated = 20;

std::string Project(const std::string& folder, const std::string& title) {
  std::string escaped;
  for (const char c : title)
    escaped += c == '&'   ? std::string("&amp;")
               : c == '<' ? std::string("&lt;")
               : c == '"' ? std::string("&quot;")
                          : std::string(1, c);
  const std::string path = folder + "/title.r7m";
  std::ofstream(path)
      << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
         "  <options tv_system=\"1\" crop=\"0\" crop_ratio=\"5\" aspect=\"1\" dvd_menu=\"1\" "
         "playback_mode=\"0\""
         " slideshow_after_menu=\"0\" volume_label=\"TITLE\" write=\"1\" burn_to_disc=\"0\" write_image=\"0\""
         " menu_duration_fixed=\"1\" menu_duration=\"1\" />\n"
         "  <disc_menu template=\"19basic.xml\" title=\""
      << escaped
      << "\" />\n"
         "  <album kind=\"photo\" name=\"Album\" one=\"1\" two=\"1\" duration_type=\"0\" auto_panzoom=\"0\""
         " music_fade=\"1\">\n"
         "    <title enabled=\"0\" duration=\"0\">-</title>\n"
         "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
         "    <slide path=\"media/bars_small.jpg\" one=\"-1\" two=\"-1\" transition=\"Fade[TransitionLib]\""
         " panzoom=\"-1\" />\n"
         "  </album>\n</pictavo_project>\n";
  return path;
}

// The em of the title's font in pixels, read from the font file fontconfig picks: a cell's height
// spans the face's Windows ascent and descent, as a font asked for by its cell height is scaled.
double TitleEm() {
  const std::string file = pictavo::test::Capture({"fc-match", "DejaVu Serif:bold", "--format=%{file}"});
  const std::string font = pictavo::test::ReadWholeFile(file);
  const auto u16 = [&](size_t at) {
    return at + 2 <= font.size()
               ? static_cast<unsigned char>(font[at]) << 8 | static_cast<unsigned char>(font[at + 1])
               : 0;
  };
  const auto u32 = [&](size_t at) { return static_cast<size_t>(u16(at)) << 16 | u16(at + 2); };
  size_t head = 0, os2 = 0;
  for (size_t i = 0, tables = u16(4); i < tables; ++i) {
    const std::string tag = font.substr(12 + 16 * i, 4);
    if (tag == "head") head = u32(12 + 16 * i + 8);
    if (tag == "OS/2") os2 = u32(12 + 16 * i + 8);
  }
  if (!head || !os2) return 0;
  return static_cast<double>(kTitleCell) * u16(head + 18) / (u16(os2 + 74) + u16(os2 + 76));
}

// The columns [left, right] the ink covers; right < left without ink.
std::pair<int, int> InkSpan(const pictavo::test::InkPicture& p) {
  int left = p.width, right = -1;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.At(x, y) >= 96) left = std::min(left, x), right = std::max(right, x);
  return {left, right};
}

int InkWidth(const pictavo::test::InkPicture& p) {
  const auto [left, right] = InkSpan(p);
  return right < left ? 0 : right - left + 1;
}

// A colour far from grey and bright enough to stand out of the navy ground (at most 44 apart)
// and the white letters and their dark shadow: an emoji's own colour.
bool Saturated(COLORREF c) {
  const int high = std::max({GetRValue(c), GetGValue(c), GetBValue(c)});
  const int low = std::min({GetRValue(c), GetGValue(c), GetBValue(c)});
  return high >= 128 && high - low >= 96;
}

// Near white, the title's colour.
bool White(COLORREF c) {
  return std::min({GetRValue(c), GetGValue(c), GetBValue(c)}) >= 200;
}

class DiscMenuTitle : public testing::TestWithParam<ScriptSample> {};

TEST_P(DiscMenuTitle, DrawnAsTheLayoutLibraryDrawsIt) {
  const ScriptSample& sample = GetParam();
  BurnPageRun run;
  fs::create_symlink(std::string(PICTAVO_SOURCE_DIR) + "/samples/media", run.Folder() + "/media");
  const std::string project = Project(run.Folder(), sample.text);
  const std::string image = run.Folder() + "/out/title.iso";
  ASSERT_TRUE(run.Run(BurnDvdImageScript(image), {}, project));
  ASSERT_TRUE(fs::exists(image));
  const std::string menu = run.Folder() + "/VIDEO_TS.VOB";
  ASSERT_TRUE(ExtractFromImage(image, "/VIDEO_TS/VIDEO_TS.VOB", menu));

  // The stream's pixels as wide per high as the TV shows them.
  const std::string probe =
      pictavo::test::Capture({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                              "stream=width,height,display_aspect_ratio", "-of", "csv=p=0", menu});
  std::smatch m;
  ASSERT_TRUE(std::regex_search(probe, m, std::regex(R"((\d+),(\d+),(\d+):(\d+))"))) << probe;
  const int width = std::stoi(m[1]), height = std::stoi(m[2]);
  const double pixelAspect = std::stod(m[3]) / std::stod(m[4]) * height / width;
  ASSERT_EQ(height, 576);

  const std::string prefix = std::string("disc-menu-title-") + sample.what;
  ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", menu, "-frames:v", "1",
                                  pictavo::test::SnapshotPath(prefix + "-menu.png")}));
  // The title's band, white letters on navy made dark on light: the navy ground (luma under 80, the
  // shadow darker still) is paper, full white is ink.
  char stretch[256];
  std::snprintf(
      stretch, sizeof stretch,
      "crop=iw:%d:0:%d,scale=iw*%.6f:ih:flags=bicubic,format=gray,lut=y='clip((val-80)*255/(235-80),0,"
      "255)',negate",
      kBandBottom - kBandTop, kBandTop, pixelAspect);
  const std::string band = pictavo::test::SnapshotPath(prefix + "-shown.png");
  ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", menu, "-vf", stretch,
                                  "-frames:v", "1", "-update", "1", band}));
  const pictavo::test::InkPicture shown = pictavo::test::InkOfPng(band);
  ASSERT_GT(shown.width, 0);

  // White letters and colour emoji on black, as the title stands on its dark ground, then dark on
  // light as the band is. The title is shaped with its font's kerning, as window text is.
  const std::string drawn = run.Folder() + "/reference.png";
  const double em = TitleEm();
  ASSERT_GT(em, 0) << "no metrics of DejaVu Serif Bold";
  const std::vector<pictavo::test::ReferenceGlyph> glyphs =
      pictavo::test::ReferenceLayout(sample.text, "DejaVu Serif Bold", em, drawn, /*transparent*/ false,
                                     /*kerned*/ true, /*lightOnDark*/ true);
  ASSERT_FALSE(glyphs.empty());
  const std::string referencePng = pictavo::test::SnapshotPath(prefix + "-reference.png");
  ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", drawn, "-vf",
                                  "format=gray,negate", "-frames:v", "1", "-update", "1", referencePng}));
  const pictavo::test::InkPicture reference = pictavo::test::InkOfPng(referencePng);

  const double differ = pictavo::test::InkDifference(reference, shown);
  const double inkWidth = InkWidth(shown), referenceWidth = InkWidth(reference);
  std::printf("DVD menu title %-8s differing share %.3f, ink width %.0f against %.0f (%+.1f %%)\n",
              sample.what, differ, inkWidth, referenceWidth, 100 * (inkWidth / referenceWidth - 1));
  EXPECT_LT(differ, kInkTolerance);
  EXPECT_NEAR(inkWidth, referenceWidth, referenceWidth * kWidthTolerance);

  // The colours of the same band as shown: the colour glyphs (emoji) in their own colours, every
  // other glyph in the title's white. The layout library's glyph boxes are placed on it by the
  // ink's left edge.
  std::snprintf(stretch, sizeof stretch, "crop=iw:%d:0:%d,scale=iw*%.6f:ih:flags=bicubic,format=rgb24",
                kBandBottom - kBandTop, kBandTop, pixelAspect);
  const std::string coloured = pictavo::test::SnapshotPath(prefix + "-colours.png");
  ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", menu, "-vf", stretch,
                                  "-frames:v", "1", "-update", "1", coloured}));
  pictavo::test::Picture colours;
  ASSERT_TRUE(pictavo::test::ReadPng(coloured, &colours));
  const int shift = InkSpan(shown).first - InkSpan(reference).first + pictavo::test::kReferenceMargin;
  std::vector<std::pair<int, int>> emoji;  // columns [from, to) of the colour glyphs
  for (const auto& g : glyphs)
    if (g.colour)
      emoji.emplace_back(static_cast<int>(std::floor(g.x)) + shift,
                         static_cast<int>(std::ceil(g.x + g.advance)) + shift);
  ASSERT_EQ(!emoji.empty(), std::string(sample.what) == "emoji") << "colour glyphs of the layout library";
  // A colour's bleed across a coded picture's edges reaches a few columns past a glyph's box.
  const auto near = [&](int x, int reach) {
    return std::any_of(emoji.begin(), emoji.end(),
                       [&](const auto& box) { return x >= box.first - reach && x < box.second + reach; });
  };
  int emojiPixels = 0, emojiSaturated = 0, otherSaturated = 0, otherWhite = 0;
  for (int y = 0; y < colours.height; ++y)
    for (int x = 0; x < colours.width; ++x) {
      const COLORREF c = colours.At(x, y);
      if (near(x, 0)) {
        ++emojiPixels;
        emojiSaturated += Saturated(c);
      } else if (!near(x, kBleed)) {
        otherSaturated += Saturated(c);
        otherWhite += White(c);
      }
    }
  const double emojiShare = emojiPixels ? static_cast<double>(emojiSaturated) / emojiPixels : 0;
  std::printf("DVD menu title %-8s colour glyphs' saturated share %.3f; elsewhere %d saturated, %d white\n",
              sample.what, emojiShare, otherSaturated, otherWhite);
  if (!emoji.empty()) EXPECT_GT(emojiShare, kEmojiSaturated) << "emoji drawn in the text's colour";
  EXPECT_LE(otherSaturated, kStraySaturated) << "letters not in the title's white";
  EXPECT_GT(otherWhite, 0) << "no letters in the title's white";
}

INSTANTIATE_TEST_SUITE_P(EveryScript, DiscMenuTitle, testing::ValuesIn(pictavo::test::kScriptSamples),
                         [](const testing::TestParamInfo<ScriptSample>& info) {
                           return std::string(info.param.what);
                         });

}  // namespace
