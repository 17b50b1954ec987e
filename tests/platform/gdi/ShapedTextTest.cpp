// Window text in every script, judged by HarfBuzz's own tools: hb-shape for the glyph clusters
// and their advances, hb-view for the picture, each with the same font file and size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "platform/base/Utf8.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/TextRender.h"
#include "tests/support/Canvas.h"
#include "tests/support/LineInk.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Programs.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SnapshotPath.h"

namespace {

using pictavo::test::Canvas;
using pictavo::test::Picture;
namespace gdi = pictavo::gdi;

constexpr int kEm = 32;  // pixels
constexpr int kMargin = 8;

// A stretch of the text as the reader sees it, left to right, in one direction: the reference
// tools shape one direction at a time, so the mixed text's order is written out here by hand.
struct Segment {
  const char* text;
  bool rtl;
};

struct Case {
  const char* name;    // of the snapshot
  const char* text;    // as typed
  const char* family;  // the installed face both sides draw with
  std::vector<Segment> seen;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"arabic", "مرحبا بالعالم", "DejaVu Sans", {{"مرحبا بالعالم", true}}},
      {"arabic-naskh", "رحلة إلى البحر الأحمر", "Noto Sans Arabic", {{"رحلة إلى البحر الأحمر", true}}},
      {"hebrew", "אלבום המשפחה", "DejaVu Sans", {{"אלבום המשפחה", true}}},
      {"mixed",
       "Album 2024 — אלבום 3 ألبوم",
       "DejaVu Sans",
       {{"Album 2024 — ", false}, {"ألبوم", true}, {" 3 ", false}, {"אלבום", true}}},
      {"hindi", "दिवाली की रात", "Noto Sans Devanagari", {{"दिवाली की रात", false}}},
      {"thai", "เที่ยวทะเลภูเก็ต", "Noto Sans Thai", {{"เที่ยวทะเลภูเก็ต", false}}},
      {"emoji", "🎂🎉 👨‍👩‍👧", "Noto Color Emoji", {{"🎂🎉 👨‍👩‍👧", false}}},
      {"japanese", "家族のアルバム", "IPAGothic", {{"家族のアルバム", false}}},
      {"latin", "Holiday album 2024", "DejaVu Sans", {{"Holiday album 2024", false}}},
  };
  return cases;
}

std::u32string Decode(const std::string& s) {
  return gdi::DecodeUtf8(s.data(), s.size());
}

std::string Encode(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) pictavo::utf8::AppendCodePoint(out, c);
  return out;
}

std::string FileOf(const std::string& family) {
  return pictavo::test::Capture({"fc-match", "-f", "%{file}", family});
}

// One cluster as the reader sees it: the characters it stands for and its advance in pixels.
struct SeenCluster {
  std::string chars;
  double advance = 0;
  std::vector<unsigned> glyphs;
};

// hb-shape's clusters of the segments, left to right.
std::vector<SeenCluster> ReferenceClusters(const Case& c) {
  std::vector<SeenCluster> out;
  const std::string file = FileOf(c.family);
  const std::regex glyph(R"re(\{"g":(\d+),"cl":(\d+),"dx":[-\d.]+,"dy":[-\d.]+,"ax":([-\d.]+))re");
  for (const Segment& s : c.seen) {
    // 64 units a pixel: the positions come in 26.6 of a kEm-pixel font.
    const std::string json = pictavo::test::Capture(
        {"hb-shape", "--font-file=" + file, "--font-size=" + std::to_string(kEm * 64), "--no-glyph-names",
         "--output-format=json", s.rtl ? "--direction=rtl" : "--direction=ltr", s.text});
    std::vector<std::pair<size_t, SeenCluster>> segment;
    for (std::sregex_iterator it(json.begin(), json.end(), glyph), end; it != end; ++it) {
      const size_t cluster = std::stoul((*it)[2]);
      if (segment.empty() || segment.back().first != cluster) segment.push_back({cluster, SeenCluster{}});
      segment.back().second.glyphs.push_back(static_cast<unsigned>(std::stoul((*it)[1])));
      segment.back().second.advance += std::stod((*it)[3]) / 64.0;
    }
    // A cluster stands for the characters from its value to the next value of the segment.
    std::vector<size_t> starts;
    for (const auto& [at, cluster] : segment) starts.push_back(at);
    std::sort(starts.begin(), starts.end());
    const std::u32string text = Decode(s.text);
    for (auto& [at, cluster] : segment) {
      const auto next = std::upper_bound(starts.begin(), starts.end(), at);
      cluster.chars = Encode(text.substr(at, (next == starts.end() ? text.size() : *next) - at));
      out.push_back(std::move(cluster));
    }
  }
  return out;
}

LOGFONTA LogFontOf(const char* family) {
  LOGFONTA lf{};
  lf.lfHeight = -kEm;
  lf.lfWeight = FW_NORMAL;
  std::strncpy(lf.lfFaceName, family, LF_FACESIZE - 1);
  return lf;
}

// Our clusters, left to right, as the window text lays them out.
std::vector<SeenCluster> OurClusters(const char* family, const std::string& text) {
  std::shared_ptr<gdi::RealizedFont> font = gdi::RealizeFont(LogFontOf(family));
  const std::u32string chars = Decode(text);
  const gdi::TextRun run = gdi::LayoutRun(*font, chars, 0, nullptr, gdi::ParagraphDirection::Of(chars));
  std::vector<SeenCluster> out;
  if (run.clusters.empty()) {
    for (size_t i = 0; i < run.chars.size(); ++i)
      out.push_back(SeenCluster{Encode(run.chars.substr(i, 1)), static_cast<double>(run.advances[i]), {}});
    return out;
  }
  for (const gdi::Cluster& cluster : run.clusters) {
    SeenCluster seen{Encode(run.chars.substr(cluster.first, cluster.count)), 0, {}};
    for (size_t i = cluster.first; i < cluster.first + cluster.count; ++i) seen.advance += run.advances[i];
    for (size_t g = cluster.glyphFrom; g < cluster.glyphTo; ++g) seen.glyphs.push_back(run.glyphs[g].index);
    out.push_back(std::move(seen));
  }
  return out;
}

TEST(ShapedText, ClustersComeInTheReadersOrderWithTheShapersAdvances) {
  for (const Case& c : Cases()) {
    const std::vector<SeenCluster> reference = ReferenceClusters(c);
    const std::vector<SeenCluster> ours = OurClusters(c.family, c.text);
    ASSERT_FALSE(reference.empty()) << c.name << ": hb-shape gave nothing";
    ASSERT_EQ(ours.size(), reference.size()) << c.name;
    double ourLeft = 0, referenceLeft = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
      EXPECT_EQ(ours[i].chars, reference[i].chars) << c.name << ", cluster " << i;
      // Glyphs are compared where we shape; simple text is drawn a character at a time.
      if (!ours[i].glyphs.empty())
        EXPECT_EQ(ours[i].glyphs, reference[i].glyphs) << c.name << ", cluster " << i;
      // Whole pixels: each cluster's edge is the shaper's, rounded.
      EXPECT_NEAR(ours[i].advance, reference[i].advance, 1.0) << c.name << ", cluster " << i;
      ourLeft += ours[i].advance;
      referenceLeft += reference[i].advance;
      EXPECT_NEAR(ourLeft, referenceLeft, 1.0 + 0.02 * referenceLeft) << c.name << ", after cluster " << i;
    }
  }
}

// How dark a pixel is in any channel: colour emoji count as ink as well as black text.
int InkAt(const Picture& p, int x, int y) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return 0;
  const COLORREF c = p.At(x, y);
  return 255 - std::min({GetRValue(c), GetGValue(c), GetBValue(c)});
}

bool Colourful(COLORREF c) {
  const int hi = std::max({GetRValue(c), GetGValue(c), GetBValue(c)});
  const int lo = std::min({GetRValue(c), GetGValue(c), GetBValue(c)});
  return hi - lo > 80;
}

RECT InkBox(const Picture& p) {
  RECT box{p.width, p.height, 0, 0};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (InkAt(p, x, y) > 127) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box;
}

bool InkedNear(const Picture& p, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (InkAt(p, x + dx, y + dy) > 127) return true;
  return false;
}

// The share of inked pixels (of either picture) with no ink of the other within a pixel, with
// `ours` moved to where it matches best near the ink boxes' alignment. The pixel of slack takes
// in hinting, which moves stems by a pixel; wrong letters, order or marks stay.
double DifferingShare(const Picture& ours, const Picture& reference) {
  const RECT a = InkBox(ours), b = InkBox(reference);
  double best = 1.0;
  for (int oy = -2; oy <= 2; ++oy)
    for (int ox = -2; ox <= 2; ++ox) {
      const int dx = a.left - b.left + ox, dy = a.top - b.top + oy;
      long inked = 0, differing = 0;
      for (int y = std::min(b.top, a.top - dy) - 2; y < std::max(b.bottom, a.bottom - dy) + 2; ++y)
        for (int x = std::min(b.left, a.left - dx) - 2; x < std::max(b.right, a.right - dx) + 2; ++x) {
          const bool mine = InkAt(ours, x + dx, y + dy) > 127, theirs = InkAt(reference, x, y) > 127;
          inked += mine || theirs;
          differing += (mine && !InkedNear(reference, x, y)) || (theirs && !InkedNear(ours, x + dx, y + dy));
        }
      if (inked > 0) best = std::min(best, static_cast<double>(differing) / static_cast<double>(inked));
    }
  return best;
}

// hb-view's drawing of the segments, put side by side.
Picture ReferencePicture(const Case& c, const std::string& folder) {
  const std::string file = FileOf(c.family);
  std::vector<Picture> parts;
  for (size_t i = 0; i < c.seen.size(); ++i) {
    const std::string png = folder + "/" + c.name + std::to_string(i) + ".png";
    EXPECT_TRUE(pictavo::test::Run({"hb-view", "--font-file=" + file, "--font-size=" + std::to_string(kEm),
                                    "--margin=" + std::to_string(kMargin), "--output-format=png",
                                    "--output-file=" + png,
                                    c.seen[i].rtl ? "--direction=rtl" : "--direction=ltr", c.seen[i].text}))
        << c.name;
    Picture part;
    EXPECT_TRUE(pictavo::test::ReadPng(png, &part)) << png;
    parts.push_back(std::move(part));
  }
  Picture all;
  all.height = 0;
  all.width = 2 * kMargin;
  for (const Picture& p : parts) {
    all.height = std::max(all.height, p.height);
    all.width += std::max(0, p.width - 2 * kMargin);
  }
  all.rgb.assign(static_cast<size_t>(all.width) * all.height * 3, 255);
  int x0 = kMargin;
  for (const Picture& p : parts) {
    for (int y = 0; y < p.height; ++y)
      for (int x = kMargin; x < p.width - kMargin; ++x)
        std::memcpy(&all.rgb[(static_cast<size_t>(y) * all.width + (x0 + x - kMargin)) * 3],
                    &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3], 3);
    x0 += std::max(0, p.width - 2 * kMargin);
  }
  return all;
}

// The text drawn by TextOut on white, as a picture.
Picture OurPicture(const Case& c) {
  const std::wstring wide = pictavo::utf8::ToWide(c.text);
  Canvas canvas(2 * kMargin + kEm * 20, 2 * kMargin + 2 * kEm);
  const LOGFONTA lf = LogFontOf(c.family);
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(canvas.Dc(), font);
  SetBkMode(canvas.Dc(), TRANSPARENT);
  SetTextColor(canvas.Dc(), RGB(0, 0, 0));
  EXPECT_TRUE(TextOutW(canvas.Dc(), kMargin, kMargin, wide.c_str(), static_cast<int>(wide.size())));
  SelectObject(canvas.Dc(), old);
  DeleteObject(font);
  Picture p;
  p.width = canvas.Width();
  p.height = canvas.Height();
  p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const COLORREF v = canvas.At(x, y);
      png_byte* out = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
      out[0] = GetRValue(v), out[1] = GetGValue(v), out[2] = GetBValue(v);
    }
  return p;
}

// The reference above ours, for a person to look at.
void SaveSideBySide(const Case& c, const Picture& ours, const Picture& reference) {
  Picture both;
  both.width = std::max(ours.width, reference.width);
  both.height = ours.height + reference.height;
  both.rgb.assign(static_cast<size_t>(both.width) * both.height * 3, 255);
  const auto place = [&](const Picture& p, int top) {
    for (int y = 0; y < p.height; ++y)
      std::memcpy(&both.rgb[static_cast<size_t>(top + y) * both.width * 3],
                  &p.rgb[static_cast<size_t>(y) * p.width * 3], static_cast<size_t>(p.width) * 3);
  };
  place(reference, 0);
  place(ours, reference.height);
  EXPECT_TRUE(pictavo::test::WritePng(
      pictavo::test::SnapshotPath(std::string("shaped-text-") + c.name + ".png"), both));
}

long ColourfulPixels(const Picture& p) {
  long n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) n += Colourful(p.At(x, y));
  return n;
}

// With a pixel of slack for hinting, right text differs in next to nothing (0 % measured here);
// the same strings drawn a character at a time differ in 15 % (Hindi) to 74 % (Arabic).
constexpr double kMostDiffering = 0.05;

TEST(ShapedText, WindowTextLooksLikeTheShapersOwnDrawing) {
  pictavo::test::ScratchDir scratch;
  for (const Case& c : Cases()) {
    const Picture reference = ReferencePicture(c, scratch.Path());
    const Picture ours = OurPicture(c);
    SaveSideBySide(c, ours, reference);
    const RECT referenceInk = InkBox(reference);
    if (referenceInk.right <= referenceInk.left) {
      // hb-view draws no colour bitmaps: the clusters test holds the emoji's places; here they
      // are to be in colour, not boxes.
      long inked = 0;
      for (int y = 0; y < ours.height; ++y)
        for (int x = 0; x < ours.width; ++x) inked += InkAt(ours, x, y) > 127;
      EXPECT_GT(ColourfulPixels(ours), inked / 4) << c.name;
      continue;
    }
    const double share = DifferingShare(ours, reference);
    EXPECT_LT(share, kMostDiffering) << c.name;
  }
}

// Faces a window asks for lack most scripts: each run is drawn in an installed face that has
// it, never as missing-glyph boxes, and emoji in colour.
TEST(ShapedText, RunsAFaceLacksAreDrawnInFacesThatHaveThem) {
  struct FallbackCase {
    const char* text;
    bool colour;
  };
  const FallbackCase cases[] = {{"دفتر ألبوم العائلة — אלבום המשפחה", false},
                                {"दिवाली की रात", false},
                                {"เที่ยวทะเลภูเก็ต", false},
                                {"Birthday 🎂🎉 👨‍👩‍👧 party", true}};
  for (const FallbackCase& c : cases) {
    std::shared_ptr<gdi::RealizedFont> font = gdi::RealizeFont(LogFontOf("Tahoma"));
    const std::u32string chars = Decode(c.text);
    const gdi::TextRun run = gdi::LayoutRun(*font, chars, 0, nullptr, gdi::ParagraphDirection::Of(chars));
    ASSERT_FALSE(run.clusters.empty()) << c.text;
    for (const gdi::ShapedGlyph& g : run.glyphs) EXPECT_NE(g.index, 0u) << c.text << ": a missing glyph";
    // The family of three is one cluster: its joiners hold it together.
    if (c.colour) {
      const std::u32string family = U"\U0001F468\u200D\U0001F469\u200D\U0001F467";
      EXPECT_TRUE(std::any_of(run.clusters.begin(), run.clusters.end(), [&](const gdi::Cluster& cluster) {
        return run.chars.substr(cluster.first, cluster.count) == family;
      })) << c.text;
    }
    Case drawn{"fallback", c.text, "Tahoma", {}};
    const Picture ours = OurPicture(drawn);
    EXPECT_EQ(ColourfulPixels(ours) > 0, c.colour) << c.text;
  }
}

// What a window measures is what it draws: the extent, DT_CALCRECT, the partial extents carets
// stand on and the ink of the drawn text agree, and a caret never stands inside a cluster.
TEST(ShapedText, MeasuringAgreesWithDrawing) {
  const char* const texts[] = {"مرحبا بالعالم", "Album 2024 — אלבום 3 ألبوم", "दिवाली की रात", "เที่ยวทะเลภูเก็ต",
                               "Birthday 🎂🎉 👨‍👩‍👧 party"};
  for (const char* text : texts) {
    Canvas canvas(600, 60);
    const LOGFONTA lf = LogFontOf("Tahoma");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(canvas.Dc(), font);
    const int length = static_cast<int>(std::strlen(text));
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32A(canvas.Dc(), text, length, &extent));
    RECT calc{10, 10, 10, 10};
    DrawTextA(canvas.Dc(), text, length, &calc, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    EXPECT_EQ(calc.right - calc.left, extent.cx) << text;
    std::vector<int> partial(static_cast<size_t>(length));
    SIZE again{};
    ASSERT_TRUE(GetTextExtentExPointA(canvas.Dc(), text, length, 0, nullptr, partial.data(), &again));
    EXPECT_EQ(partial.back(), extent.cx) << text;
    EXPECT_TRUE(std::is_sorted(partial.begin(), partial.end())) << text;
    // Inside the family of three (its joiners and the persons after the first) a caret stays put.
    if (const char* family = std::strstr(text, "👨")) {
      const size_t at = static_cast<size_t>(family - text);
      EXPECT_EQ(partial[at + 4], partial[at + std::strlen("👨‍👩‍👧") - 1]) << text;
    }
    RECT box{10, 10, 10 + extent.cx, 10 + extent.cy};
    DrawTextA(canvas.Dc(), text, length, &box, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    SelectObject(canvas.Dc(), old);
    DeleteObject(font);
    const pictavo::test::Ink ink = pictavo::test::InkOf(canvas);
    ASSERT_FALSE(ink.Empty()) << text;
    // Glyphs may overhang their advance by a pixel or two, no more.
    EXPECT_GE(ink.left, box.left - 2) << text;
    EXPECT_LE(ink.right, box.right + 2) << text;
    EXPECT_GE(ink.right, box.right - 4) << text;
  }
}

// Where hb-shape ends the clusters of `text` in `family` (code point indices, the text's end
// included): the only places a shortened text may be cut.
std::vector<size_t> ClusterEnds(const char* family, const std::string& text) {
  const std::string json =
      pictavo::test::Capture({"hb-shape", "--font-file=" + FileOf(family), "--no-glyph-names",
                              "--no-positions", "--output-format=json", text});
  std::vector<size_t> ends;
  const std::regex cluster(R"re("cl":(\d+))re");
  for (std::sregex_iterator it(json.begin(), json.end(), cluster), end; it != end; ++it)
    ends.push_back(std::stoul((*it)[1]));
  ends.push_back(Decode(text).size());
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  return ends;
}

// A text too wide for its box ends in "..." (or, for a path, loses the middle of its folder
// part) between clusters at every width: a vowel sign or tone mark never stays behind without
// its consonant, nor the consonant without them.
TEST(ShapedText, AnEllipsisNeverCutsACluster) {
  struct EllipsisCase {
    const char* family;
    const char* text;
    UINT format;
    const char* cut;  // what stands after the kept start, up to the text's end
  };
  const EllipsisCase cases[] = {
      {"Noto Sans Devanagari", "दिवाली की रात क्षत्रिय", DT_END_ELLIPSIS, ""},
      {"Noto Sans Thai", "เที่ยวทะเลภูเก็ต", DT_END_ELLIPSIS, ""},
      {"Noto Sans Devanagari", "दिवाली की रात/photo.jpg", DT_PATH_ELLIPSIS, "/photo.jpg"},
      {"Noto Sans Thai", "เที่ยวทะเลภูเก็ต/photo.jpg", DT_PATH_ELLIPSIS, "/photo.jpg"},
  };
  for (const EllipsisCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<size_t> ends = ClusterEnds(c.family, c.text);
    ASSERT_GT(ends.size(), 4u) << "hb-shape gave no clusters";
    Canvas canvas(800, 60);
    const LOGFONTA lf = LogFontOf(c.family);
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(canvas.Dc(), font);
    const std::string text = c.text;
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32A(canvas.Dc(), text.c_str(), static_cast<int>(text.size()), &extent));
    const std::u32string whole = Decode(text), tail = Decode(c.cut);
    for (int width = 0; width < extent.cx; width += 3) {
      std::vector<char> buffer(text.begin(), text.end());
      buffer.resize(text.size() + 5, '\0');
      RECT box{0, 0, width, 50};
      DrawTextA(canvas.Dc(), buffer.data(), static_cast<int>(text.size()), &box,
                c.format | DT_SINGLELINE | DT_NOPREFIX | DT_MODIFYSTRING);
      const std::u32string shown = Decode(buffer.data());
      const size_t dots = shown.find(U"...");
      ASSERT_NE(dots, std::u32string::npos) << "at " << width << " px: " << buffer.data();
      EXPECT_EQ(shown.substr(0, dots), whole.substr(0, dots)) << "at " << width << " px";
      EXPECT_EQ(shown.substr(dots + 3), tail) << "at " << width << " px";
      EXPECT_TRUE(std::binary_search(ends.begin(), ends.end(), dots))
          << "at " << width << " px the text is cut inside a cluster: " << buffer.data();
    }
    SelectObject(canvas.Dc(), old);
    DeleteObject(font);
  }
}

// The paragraph's direction holds on every line it is broken into: with "2024!" broken onto a line
// of its own, the "!" ends that line where the paragraph ends, left of the digits in Arabic and
// Hebrew, right of them in English, an English paragraph with an Arabic word included.
struct WrappedCase {
  const char* text;
  const char* lastLine;  // broken off at its start
  int bangAt;            // -1 the "!" stands leftmost on the last line, 1 rightmost
};
const WrappedCase kWrappedCases[] = {
    {"رحلة إلى القاهرة 2024!", "2024!", -1},
    {"טיול לקהיר 2024!", "2024!", -1},
    {"Trip to Cairo 2024!", "2024!", 1},
    {"Trip to القاهرة 2024!", "2024!", 1},
};

TEST(ShapedText, EveryLineOfAWrappedParagraphReadsInTheParagraphsDirection) {
  for (const WrappedCase& c : kWrappedCases) {
    SCOPED_TRACE(c.text);
    Canvas canvas(900, 4 * kEm);
    const LOGFONTA lf = LogFontOf("DejaVu Sans");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(canvas.Dc(), font);
    // As wide as the text before the last line: the last line is broken off, alone.
    const std::string text = c.text, first = text.substr(0, text.size() - std::strlen(c.lastLine) - 1);
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32A(canvas.Dc(), first.c_str(), static_cast<int>(first.size()), &extent));
    RECT box{kMargin, kMargin, kMargin + extent.cx + 4, 4 * kEm};
    SetBkMode(canvas.Dc(), TRANSPARENT);
    SetTextColor(canvas.Dc(), RGB(0, 0, 0));
    DrawTextA(canvas.Dc(), c.text, -1, &box, DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(canvas.Dc(), old);
    DeleteObject(font);
    Picture p;
    p.width = canvas.Width();
    p.height = canvas.Height();
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const COLORREF v = canvas.At(x, y);
        p.rgb.insert(p.rgb.end(), {GetRValue(v), GetGValue(v), GetBValue(v)});
      }
    EXPECT_TRUE(pictavo::test::WritePng(
        pictavo::test::SnapshotPath("wrapped-direction-" + std::to_string(&c - kWrappedCases) + ".png"), p));
    const auto inked = [&](int x, int y) { return GetGValue(canvas.At(x, y)) < 128; };
    const std::vector<pictavo::test::InkSpan> lines =
        pictavo::test::InkLines(canvas.Width(), canvas.Height(), inked);
    ASSERT_EQ(lines.size(), 2u) << "the text in two lines";
    const std::vector<pictavo::test::InkSpan> columns =
        pictavo::test::InkColumns(canvas.Width(), lines[1], inked);
    ASSERT_EQ(columns.size(), 5u) << "four digits and the \"!\"";
    EXPECT_EQ(pictavo::test::NarrowestAt(columns), c.bangAt) << "where the \"!\" stands";
  }
}

}  // namespace
