// What a viewer sees of a disc's texts: two DVD images made from the burn page of the
// demonstration host (PAL 4:3 and NTSC 16:9), read back with outside readers. ffmpeg decodes the
// menu's first frame and a frame of the album's opening title, spuunmux draws the subtitle. The
// menu's title keeps its font's shape on the TV (the stream's display aspect counted); tesseract
// reads the Japanese album name on the menu and the opening title (drawn whole and centred); the
// subtitle is the layout library's drawing of it (pango-view: Japanese from its face, not boxes)
// with an outline, reads back in the disc's own colours (ffmpeg with the title's palette), and
// has the same shape on the 4:3 and the 16:9 disc.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "modules/xml/MenuFonts.h"
#include "tests/disc/pages/BurnPageRun.h"
#include "tests/support/Canvas.h"
#include "tests/support/DiscSubtitle.h"
#include "tests/support/Programs.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TextReference.h"

namespace fs = std::filesystem;

namespace {

using namespace burnpage;
using pictavo::test::ReadWholeFile;

constexpr const char* kAlbumName = "夏休み 北海道";
constexpr const char* kOpeningTitle = "夏休み 北海道 — Лето";
constexpr const char* kSubtitle = "こんにちは Привет";
// The share of the subtitle's covered area that may differ from the layout library's letters
// grown by the outline (2 frame lines at an em of 24): the hiragana's strokes are two pixels
// wide, so fractions of a pixel at every edge make most of it (0.215 on the PAL 4:3 disc, 0.227
// on the NTSC 16:9 one, and a growth of 2 fits best, the boxes as wide as the reference's). Two
// characters swapped add 0.07 to 0.15; the reader besides reads every word back.
constexpr double kSubtitleCoverTolerance = 0.26;

std::string Project(const std::string& folder, bool pal, bool wide) {
  const std::string path = folder + "/scripts.r7m";
  std::ofstream(path)
      << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
         "  <options tv_system=\""
      << (pal ? 1 : 0) << "\" crop=\"0\" crop_ratio=\"5\" aspect=\"" << (wide ? 2 : 1)
      << "\" dvd_menu=\"1\" playback_mode=\"0\" slideshow_after_menu=\"0\" volume_label=\"SCRIPTS\""
         " write=\"1\" burn_to_disc=\"0\" write_image=\"0\" menu_duration_fixed=\"1\""
         " menu_duration=\"1\" />\n"
         "  <disc_menu template=\"19basic.xml\" title=\"HOLIDAYS\" />\n"
         "  <album kind=\"photo\" name=\""
      << kAlbumName
      << "\" one=\"1\" two=\"3\" duration_type=\"0\" auto_panzoom=\"0\" music_fade=\"1\">\n"
         "    <title enabled=\"1\" duration=\"3\">"
      << kOpeningTitle
      << "</title>\n"
         "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
         "    <slide path=\"media/bars_small.jpg\" one=\"-1\" two=\"-1\" transition=\"Fade[TransitionLib]\""
         " panzoom=\"-1\">\n      <subtitle>"
      << kSubtitle
      << "</subtitle>\n    </slide>\n"
         "  </album>\n</pictavo_project>\n";
  return path;
}

// Tesseract's reading of a line of dark text on white in `languages` ("jpn", "jpn+rus"), blanks
// dropped.
// `lines`: "7" for one line of text, "6" for a block of lines.
std::string Read(const std::string& png, const std::string& languages, const char* lines = "7") {
  const std::string text = pictavo::test::Capture(
      {"env", "OMP_THREAD_LIMIT=1", "tesseract", png, "-", "-l", languages, "--psm", lines});
  std::string kept;
  for (const char c : text)
    if (c != ' ' && c != '\n' && c != '\f' && c != '\t') kept += c;
  return kept;
}

std::string WithoutBlanks(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

// A decoded frame: 8-bit luma, and each pixel's width per height as the stream is shown.
struct Frame {
  int width = 0, height = 0;
  double pixelAspect = 0;
  std::string luma;
  double At(int x, int y) const {
    return static_cast<unsigned char>(luma[static_cast<size_t>(y) * width + x]);
  }
};

Frame Decode(const std::string& stream, const std::string& scratch, const std::vector<std::string>& seek,
             const std::string& snapshot) {
  Frame frame;
  const std::string probe =
      pictavo::test::Capture({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                              "stream=width,height,display_aspect_ratio", "-of", "csv=p=0", stream});
  std::smatch m;
  if (!std::regex_search(probe, m, std::regex(R"((\d+),(\d+),(\d+):(\d+))"))) {
    ADD_FAILURE() << "no video in " << stream << ": " << probe;
    return frame;
  }
  frame.width = std::stoi(m[1]);
  frame.height = std::stoi(m[2]);
  frame.pixelAspect = std::stod(m[3]) / std::stod(m[4]) * frame.height / frame.width;
  const std::string raw = scratch + "/frame.gray";
  for (const auto& [format, to] : {std::pair<std::string, std::string>{"gray", raw}, {"rgb24", snapshot}}) {
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
    args.insert(args.end(), seek.begin(), seek.end());
    for (const std::string& a : {std::string("-i"), stream, std::string("-frames:v"), std::string("1"),
                                 std::string("-pix_fmt"), format})
      args.push_back(a);
    if (format == "gray") args.insert(args.end(), {"-f", "rawvideo"});
    args.push_back(to);
    EXPECT_TRUE(pictavo::test::Run(args)) << "ffmpeg cannot decode " << stream;
  }
  frame.luma = ReadWholeFile(raw);
  if (frame.luma.size() != static_cast<size_t>(frame.width) * frame.height) {
    ADD_FAILURE() << "frame of " << frame.luma.size() << " bytes";
    frame.width = frame.height = 0;
  }
  return frame;
}

// The spread of bright ink across and down by second moments (fractions of a pixel).
struct Spread {
  double across = 0, down = 0, weight = 0;
  double left = 1e9, right = -1;  // the ink's first and last column
};

template <class WeightAt>
Spread SpreadOf(int left, int top, int right, int bottom, WeightAt weightAt) {
  Spread s;
  double sum = 0, sx = 0, sy = 0, sxx = 0, syy = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const double w = weightAt(x, y);
      if (w <= 0) continue;
      sum += w, sx += w * x, sy += w * y, sxx += w * x * x, syy += w * y * y;
      s.left = std::min<double>(s.left, x);
      s.right = std::max<double>(s.right, x + 1);
    }
  if (sum > 0) {
    s.across = std::sqrt(sxx / sum - (sx / sum) * (sx / sum));
    s.down = std::sqrt(syy / sum - (sy / sum) * (sy / sum));
    s.weight = sum;
  }
  return s;
}

// "HOLIDAYS" in the basic template's title face with square pixels, cells `height` high.
Spread FontShape(int height) {
  pictavo::menu::TextStyle style;
  style.face = "DejaVu Serif";
  style.bold = true;
  pictavo::test::Canvas canvas(height * 10, height * 2, RGB(0, 0, 0));
  pictavo::menu::FontPtr font = pictavo::menu::CreateMenuFont(style, height);
  HGDIOBJ old = SelectObject(canvas.Dc(), font.get());
  SetBkMode(canvas.Dc(), TRANSPARENT);
  SetTextColor(canvas.Dc(), RGB(255, 255, 255));
  TextOut(canvas.Dc(), height, height / 2, "HOLIDAYS", 8);
  SelectObject(canvas.Dc(), old);
  return SpreadOf(0, 0, canvas.Width(), canvas.Height(), [&](int x, int y) {
    return std::clamp((GetGValue(canvas.At(x, y)) - 100) / 120.0, 0.0, 1.0);
  });
}

// A part of a picture made black on white for the reader, four times its size: pixels brighter
// than `threshold` become ink.
bool ForReading(const std::string& picture, const std::string& crop, int threshold, const std::string& to) {
  return pictavo::test::Run({"ffmpeg", "-v", "error", "-y", "-i", picture, "-vf",
                             crop + "scale=iw*4:ih*4:flags=bicubic,format=gray,lut=y='if(gt(val," +
                                 std::to_string(threshold) + "),0,255)',pad=iw+80:ih+80:40:40:white",
                             "-frames:v", "1", "-update", "1", to});
}

// What a subpicture covers (its letters with their outline: spuunmux's picture, whose colours
// depend on the stream's palette, is transparent elsewhere), kept on black as `snapshot`.
struct Mask {
  int width = 0, height = 0;
  std::vector<bool> fill;
};

Mask FillOf(const std::string& subpicture, const std::string& snapshot) {
  Mask mask;
  if (!pictavo::test::Run({"ffmpeg", "-v", "error", "-y", "-i", subpicture, "-filter_complex",
                           "color=black,format=rgba[b];[b][0]scale2ref[c][s];[c][s]overlay,format=gray",
                           "-frames:v", "1", "-update", "1", snapshot})) {
    ADD_FAILURE() << "ffmpeg cannot read " << subpicture;
    return mask;
  }
  const std::string probe = pictavo::test::Capture(
      {"ffprobe", "-v", "error", "-show_entries", "stream=width,height", "-of", "csv=p=0", snapshot});
  std::smatch size;
  if (!std::regex_search(probe, size, std::regex(R"((\d+),(\d+))"))) return mask;
  const std::string raw = snapshot + ".alpha";
  if (!pictavo::test::Run({"ffmpeg", "-v", "error", "-y", "-i", subpicture, "-vf", "format=rgba,alphaextract",
                           "-f", "rawvideo", "-pix_fmt", "gray", raw}))
    return mask;
  const std::string pixels = ReadWholeFile(raw);
  fs::remove(raw);
  mask.width = std::stoi(size[1]);
  mask.height = std::stoi(size[2]);
  if (pixels.size() != static_cast<size_t>(mask.width) * mask.height) return Mask{};
  for (const char p : pixels) mask.fill.push_back(static_cast<unsigned char>(p) > 0);
  return mask;
}

// The spread of a picture's ink grown by `by` pixels all round, as an outline grows letters.
Spread GrownSpread(const pictavo::test::InkPicture& picture, int by) {
  return SpreadOf(0, 0, picture.width, picture.height, [&](int x, int y) {
    for (int dy = -by; dy <= by; ++dy)
      for (int dx = -by; dx <= by; ++dx)
        if (dx * dx + dy * dy <= by * by && picture.At(x + dx, y + dy) >= 128) return 1.0;
    return 0.0;
  });
}

struct Disc {
  const char* what;
  bool pal, wide;
};

// A whole DVD job each: one test apiece, so that ctest spreads them over the cores.
class DiscScriptsAndShapes : public ::testing::TestWithParam<Disc> {};

TEST_P(DiscScriptsAndShapes, MenuTitleSubtitleAndAlbumNamesAsTheViewerSeesThem) {
  const Disc& disc = GetParam();
  BurnPageRun run;
  fs::create_symlink(std::string(PICTAVO_SOURCE_DIR) + "/samples/media", run.Folder() + "/media");
  const std::string project = Project(run.Folder(), disc.pal, disc.wide);
  const std::string image = run.Folder() + "/out/scripts.iso";
  ASSERT_TRUE(run.Run(BurnDvdImageScript(image), {}, project));
  ASSERT_TRUE(fs::exists(image));
  const std::string prefix = std::string("disc-scripts-") + disc.what;

  // The menu: the title's letters as wide per high as the font draws them.
  const std::string menu = run.Folder() + "/VIDEO_TS.VOB";
  ASSERT_TRUE(ExtractFromImage(image, "/VIDEO_TS/VIDEO_TS.VOB", menu));
  const std::string menuShot = pictavo::test::SnapshotPath(prefix + "-menu.png");
  const Frame frame = Decode(menu, run.Folder(), {}, menuShot);
  ASSERT_GT(frame.width, 0);
  const int lines = frame.height;
  // The title's box ends at 104 of 576 lines; the rule under it starts below.
  const Spread title = SpreadOf(0, 0, frame.width, lines * 106 / 576, [&](int x, int y) {
    return std::clamp((frame.At(x, y) - 100) / 120.0, 0.0, 1.0);
  });
  ASSERT_GT(title.weight, 100);
  const Spread own = FontShape(static_cast<int>(std::lround(44.0 * lines / 576)));
  const double shape = (title.across * frame.pixelAspect / title.down) / (own.across / own.down);
  EXPECT_NEAR(shape, 1.0, 0.05) << "HOLIDAYS, width per height against the font's";

  // The album's name in Japanese: album 1's text box of the basic template, where a 4:3 design
  // stands on the screen (in the middle of a 16:9 one).
  const double unit = lines / 576.0;
  const double margin = (lines * (disc.wide ? 16.0 / 9 : 4.0 / 3) - 768 * unit) / 2;
  const auto column = [&](double x) { return static_cast<int>((margin + x * unit) / frame.pixelAspect); };
  const std::string crop = "crop=" + std::to_string(column(400) - column(206)) + ":" +
                           std::to_string(static_cast<int>(56 * unit)) + ":" + std::to_string(column(206)) +
                           ":" + std::to_string(static_cast<int>(160 * unit)) + ",scale=iw*" +
                           std::to_string(frame.pixelAspect) + ":ih,";
  // Read where the letters are largest: on the PAL disc.
  if (disc.pal) {
    const std::string albumText = run.Folder() + "/album-name.png";
    ASSERT_TRUE(ForReading(menuShot, crop, 140, albumText));
    EXPECT_EQ(Read(albumText, "jpn"), WithoutBlanks(kAlbumName));
  }

  // The album's opening title, halfway through: all of it, centred (coloured on black).
  const std::string title1 = run.Folder() + "/VTS_01_1.VOB";
  ASSERT_TRUE(ExtractFromImage(image, "/VIDEO_TS/VTS_01_1.VOB", title1));
  const std::string openingShot = pictavo::test::SnapshotPath(prefix + "-opening-title.png");
  const Frame opening = Decode(title1, run.Folder(), {"-ss", "1.5"}, openingShot);
  ASSERT_GT(opening.width, 0);
  const Spread words = SpreadOf(0, 0, opening.width, opening.height,
                                [&](int x, int y) { return opening.At(x, y) > 48 ? 1.0 : 0.0; });
  ASSERT_GT(words.weight, 100);
  EXPECT_NEAR((words.left + words.right) / 2, opening.width / 2.0, opening.width * 0.02)
      << "ink from column " << words.left << " to " << words.right;
  const std::string openingText = run.Folder() + "/opening.png";
  ASSERT_TRUE(
      ForReading(openingShot, "scale=iw*" + std::to_string(opening.pixelAspect) + ":ih,", 48, openingText));
  // The title is wider than the picture allows on one line: it is drawn on two.
  const std::string read = Read(openingText, "jpn+rus", "6");
  EXPECT_NE(read.find(WithoutBlanks("夏休み 北海道")), std::string::npos) << read;
  EXPECT_NE(read.find("Лето"), std::string::npos) << read;

  // The subtitle as spuunmux draws it: every character, and its letters' shape.
  const std::string spu = run.Folder() + "/spu";
  fs::create_directories(spu);
  ASSERT_TRUE(pictavo::test::Run({"spuunmux", "-o", spu + "/sub", title1}));
  ASSERT_TRUE(fs::exists(spu + "/sub00000.png")) << "no subpicture on the disc";
  const Mask letters = FillOf(spu + "/sub00000.png", pictavo::test::SnapshotPath(prefix + "-subtitle.png"));
  ASSERT_GT(letters.width, 0);
  // Against the layout library's drawing of the words (the letters without their outline), the
  // disc's picture stretched as the screen shows it.
  const std::string reference = run.Folder() + "/reference.png";
  ASSERT_FALSE(pictavo::test::ReferenceLayout(kSubtitle, "DejaVu Sans", 24, reference, true).empty());
  const std::string shown = run.Folder() + "/shown.png";
  ASSERT_TRUE(pictavo::test::Run(
      {"ffmpeg", "-v", "error", "-y", "-i", spu + "/sub00000.png", "-vf",
       "format=rgba,alphaextract,negate,scale=iw*" + std::to_string(frame.pixelAspect) + ":ih:flags=bicubic",
       "-frames:v", "1", "-update", "1", shown}));
  const pictavo::test::CoverMatch match =
      pictavo::test::MatchCover(pictavo::test::CoverOfPng(reference, run.Folder() + "/reference-cover.png"),
                                2, pictavo::test::InkOfPng(shown));
  EXPECT_NEAR(match.width, match.referenceWidth, match.referenceWidth * 0.03);
  EXPECT_LT(match.differ, kSubtitleCoverTolerance);
  // The subtitle in the disc's own colours over a black frame, as the viewer sees it: every
  // character read back.
  const std::string ifo = run.Folder() + "/VTS_01_0.IFO";
  ASSERT_TRUE(ExtractFromImage(image, "/VIDEO_TS/VTS_01_0.IFO", ifo));
  const std::string viewed = pictavo::test::SnapshotPath(prefix + "-subtitle-shown.png");
  ASSERT_TRUE(pictavo::test::DiscSubtitleAsShown(title1, ifo, frame.width, frame.height, viewed));
  const std::string subtitleText = run.Folder() + "/subtitle-text.png";
  ASSERT_TRUE(ForReading(viewed,
                         "crop=iw:ih*0.2:0:ih*0.8,scale=iw*" + std::to_string(frame.pixelAspect) + ":ih,",
                         128, subtitleText));
  // The reader takes one script at a time: each finds its words.
  const std::string japanese = Read(subtitleText, "jpn"), russian = Read(subtitleText, "rus");
  EXPECT_NE(japanese.find("こんにちは"), std::string::npos) << japanese;
  EXPECT_NE(russian.find("Привет"), std::string::npos) << russian;
  const Spread spread = SpreadOf(0, 0, letters.width, letters.height, [&](int x, int y) {
    return letters.fill[static_cast<size_t>(y) * letters.width + x] ? 1.0 : 0.0;
  });
  ASSERT_GT(spread.weight, 100);
  // Its width per height as the screen shows it, the same on every shape of disc: that of the
  // layout library's drawing with the outline the disc draws around it.
  const Spread drawn = GrownSpread(pictavo::test::InkOfPng(run.Folder() + "/reference-cover.png"), 2);
  ASSERT_GT(drawn.weight, 100);
  EXPECT_NEAR(spread.across * frame.pixelAspect / spread.down / (drawn.across / drawn.down), 1.0, 0.025)
      << "the subtitle's width per height against the drawing's";
}

const Disc kDiscs[] = {{"pal-4x3", true, false}, {"ntsc-16x9", false, true}};
INSTANTIATE_TEST_SUITE_P(EachShape, DiscScriptsAndShapes, ::testing::ValuesIn(kDiscs),
                         [](const ::testing::TestParamInfo<Disc>& info) {
                           std::string name = info.param.what;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
