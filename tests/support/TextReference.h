// The text layout library's own drawing of a string (pango-view, an outside program), as the
// reference our text is compared with: its glyphs in the order shown with their positions, read
// from the layout it writes out, and its picture. Also the measure the pictures are compared by.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/PngPicture.h"
#include "tests/support/Programs.h"
#include "tests/support/ScratchDir.h"

namespace pictavo::test {

// The strings every road that draws text is checked with, one per way of writing.
struct ScriptSample {
  const char* what;
  const char* text;  // UTF-8
};
inline const ScriptSample kScriptSamples[] = {
    {"arabic", "مرحبا بالعالم"},
    {"hebrew", "אלבום המשפחה"},
    {"mixed", "ألبوم 2024 — אלבום 12 Trip"},
    {"hindi", "दिवाली की रात"},
    {"thai", "เที่ยวทะเลภูเก็ต"},
    {"emoji", "Birthday 🎂🎉 👨‍👩‍👧 party"},
    {"japanese", "夏休み 北海道"},
    {"latin", "HOLIDAYS in Provence"},
};
// Korean, drawn from the CJK faces: the video's slide texts are checked with it too.
inline const ScriptSample kKoreanSample = {"korean", "우리 가족 제주도 여행 2026"};
// Named in a parameterised test's output by its way of writing.
inline void PrintTo(const ScriptSample& sample, std::ostream* out) {
  *out << sample.what;
}

struct ReferenceGlyph {
  unsigned glyph;
  double x, y;          // where it is drawn, in pixels from the line's start on its baseline
  int cluster;          // byte offset in the text of the character its cluster starts with
  bool space;           // the glyph of a blank
  double advance = 0;   // how far the pen moves after it
  bool rtl = false;     // in a run read right to left
  bool colour = false;  // from a colour face (emoji): drawn in its own colours
};

// Blank columns and rows around the line in the layout library's picture.
inline constexpr int kReferenceMargin = 20;

// pango-view's layout and picture of `text` in `family` with an em of `pixels`, black on white,
// unhinted and at fractions of a pixel, unkerned and without optional ligatures (as what cairo
// draws is laid out; `kerned` for window text, which is shaped with the font's kerning); `png` is
// written, on a transparent ground when `transparent`, white on black when `lightOnDark` (as a
// video's texts are, colour emoji over black). Empty when pango-view fails.
inline std::vector<ReferenceGlyph> ReferenceLayout(const std::string& text, const std::string& family,
                                                   double pixels, const std::string& png,
                                                   bool transparent = false, bool kerned = false,
                                                   bool lightOnDark = false) {
  const std::string json = png + ".json";
  char size[32];
  std::snprintf(size, sizeof size, "%.3fpx", pixels);
  std::string escaped;
  for (char c : text)
    escaped += c == '&' ? std::string("&amp;") : c == '<' ? std::string("&lt;") : std::string(1, c);
  // The faces a script falls back to follow the layout's language, which pango-view takes from
  // the locale; our drawing picks them the same whatever the desktop's language, so the
  // reference is drawn in the C locale's.
  if (!Run({"env", "LC_ALL=C.UTF-8", "pango-view", "-q", "--hinting=none", "--hint-metrics=off",
            "--subpixel-positions", "--antialias=gray", "--margin=" + std::to_string(kReferenceMargin),
            std::string("--background=") + (transparent   ? "transparent"
                                            : lightOnDark ? "black"
                                                          : "white"),
            std::string("--foreground=") + (lightOnDark ? "white" : "black"), "--font=" + family + " " + size,
            "--markup",
            "--text=<span font_features=\"kern " + std::string(kerned ? "1" : "0") + ", liga 0, clig 0\">" +
                escaped + "</span>",
            "--output=" + png, "--serialize-to=" + json}))
    return {};
  const std::string layout = ReadWholeFile(json);
  std::filesystem::remove(json);
  std::vector<ReferenceGlyph> glyphs;
  // Runs in the order shown, each with its text's offset and its glyphs left to right.
  const std::regex run(
      R"re("offset" : (\d+),\s*"length" : \d+,\s*"text" : "((?:[^"\\]|\\.)*)"(?:,\s*"bidi-level" : (\d+))?)re");
  const std::regex glyph(
      R"re("glyph" : (\d+),\s*"width" : (-?\d+)(?:,\s*"x-offset" : (-?\d+))?(?:,\s*"y-offset" : (-?\d+))?(?:,\s*"is-cluster-start" : true)?(?:,\s*"is-color" : (true))?,\s*"log-cluster" : (\d+))re");
  struct Run {
    size_t at;  // where it starts in the layout
    int offset;
    bool rtl;
  };
  std::vector<Run> runs;
  for (auto it = std::sregex_iterator(layout.begin(), layout.end(), run); it != std::sregex_iterator(); ++it)
    runs.push_back(Run{static_cast<size_t>(it->position()), std::stoi((*it)[1]),
                       (*it)[3].matched && std::stoi((*it)[3]) % 2 == 1});
  double x = 0;
  for (auto it = std::sregex_iterator(layout.begin(), layout.end(), glyph); it != std::sregex_iterator();
       ++it) {
    int offset = 0;
    bool rtl = false;
    for (const Run& r : runs)
      if (r.at < static_cast<size_t>(it->position())) offset = r.offset, rtl = r.rtl;
    const int cluster = offset + std::stoi((*it)[6]);
    const double dx = (*it)[3].matched ? std::stod((*it)[3]) / 1024.0 : 0;
    const double dy = (*it)[4].matched ? std::stod((*it)[4]) / 1024.0 : 0;
    const bool space =
        static_cast<size_t>(cluster) < text.size() && text[static_cast<size_t>(cluster)] == ' ';
    const double advance = std::stod((*it)[2]) / 1024.0;
    glyphs.push_back(ReferenceGlyph{static_cast<unsigned>(std::stoul((*it)[1])), x + dx, dy, cluster, space,
                                    advance, rtl, (*it)[5].matched});
    x += advance;
  }
  return glyphs;
}

// Ink of a picture (dark on light), one byte a pixel, rows from the top.
struct InkPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> ink;
  uint8_t At(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0 : ink[static_cast<size_t>(y) * width + x];
  }
};

inline InkPicture InkOfPng(const std::string& path) {
  Picture picture;
  InkPicture out;
  if (!ReadPng(path, &picture)) return out;
  out.width = picture.width;
  out.height = picture.height;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const COLORREF c = picture.At(x, y);
      out.ink.push_back(
          static_cast<uint8_t>(255 - (GetRValue(c) * 3 + GetGValue(c) * 6 + GetBValue(c)) / 10));
    }
  return out;
}

// Where a picture with transparency covers (its opacity), as ink; ffmpeg reads it.
inline InkPicture CoverOfPng(const std::string& path, const std::string& scratch) {
  if (!Run({"ffmpeg", "-v", "error", "-y", "-i", path, "-vf", "format=rgba,alphaextract,negate", "-frames:v",
            "1", "-update", "1", scratch}))
    return {};
  return InkOfPng(scratch);
}

// The share of the ink that differs between two drawings of the same text once their inks'
// boxes are laid on each other: the sum over pixels of |a - b| against the sum of max(a, b).
// 0 for the same drawing; a glyph of a dozen left out or moved by its width makes some 0.1.
inline double InkDifference(const InkPicture& a, const InkPicture& b) {
  struct Box {
    int left = 1 << 30, top = 1 << 30;
  };
  const auto boxOf = [](const InkPicture& p) {
    Box box;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (p.At(x, y) >= 96) {
          box.left = std::min(box.left, x);
          box.top = std::min(box.top, y);
        }
    return box;
  };
  const Box ba = boxOf(a), bb = boxOf(b);
  if (ba.left == 1 << 30 || bb.left == 1 << 30) return 1;
  // The best of the shifts around the boxes' corners: the two drawings may stand at different
  // fractions of a pixel.
  double best = 1;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int ox = bb.left - ba.left + dx, oy = bb.top - ba.top + dy;
      double differ = 0, total = 0;
      for (int y = std::min(0, -oy); y < std::max(a.height, b.height - oy); ++y)
        for (int x = std::min(0, -ox); x < std::max(a.width, b.width - ox); ++x) {
          const int p = a.At(x, y), q = b.At(x + ox, y + oy);
          differ += std::abs(p - q);
          total += std::max(p, q);
        }
      if (total > 0) best = std::min(best, differ / total);
    }
  return best;
}

// How a covered area (a subpicture's letters with their outline) matches a reference drawing of
// the letters alone grown by `grow` pixels all round, once their boxes are laid on each other.
struct CoverMatch {
  int width = 0, referenceWidth = 0;  // of the two boxes
  double differ = 1;                  // pixels covered in one only, against those covered in either
};

inline CoverMatch MatchCover(const InkPicture& reference, int grow, const InkPicture& covered) {
  const auto cover = [](const InkPicture& p, int by) {
    std::vector<bool> out(p.ink.size(), false);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        bool any = false;
        for (int dy = -by; dy <= by && !any; ++dy)
          for (int dx = -by; dx <= by && !any; ++dx)
            any = dx * dx + dy * dy <= by * by && p.At(x + dx, y + dy) >= 128;
        out[static_cast<size_t>(y) * p.width + x] = any;
      }
    return out;
  };
  struct Box {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
  };
  const auto boxOf = [](const InkPicture& p, const std::vector<bool>& on) {
    Box b;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (on[static_cast<size_t>(y) * p.width + x]) {
          b.left = std::min(b.left, x);
          b.right = std::max(b.right, x);
          b.top = std::min(b.top, y);
          b.bottom = std::max(b.bottom, y);
        }
    return b;
  };
  const std::vector<bool> want = cover(reference, grow), got = cover(covered, 0);
  const Box w = boxOf(reference, want), g = boxOf(covered, got);
  CoverMatch match;
  if (w.right < 0 || g.right < 0) return match;
  match.width = g.right - g.left + 1;
  match.referenceWidth = w.right - w.left + 1;
  size_t differ = 0, either = 0;
  // Over both boxes, the covered one moved onto the reference's.
  for (int y = w.top; y <= std::max(w.bottom, w.top + g.bottom - g.top); ++y)
    for (int x = w.left; x <= std::max(w.right, w.left + g.right - g.left); ++x) {
      const int gx = x - w.left + g.left, gy = y - w.top + g.top;
      const bool a = x >= 0 && y >= 0 && x < reference.width && y < reference.height &&
                     want[static_cast<size_t>(y) * reference.width + x];
      const bool b = gx >= 0 && gy >= 0 && gx < covered.width && gy < covered.height &&
                     got[static_cast<size_t>(gy) * covered.width + gx];
      differ += a != b;
      either += a || b;
    }
  match.differ = either > 0 ? static_cast<double>(differ) / static_cast<double>(either) : 1;
  return match;
}

}  // namespace pictavo::test
