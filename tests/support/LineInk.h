// Where the ink of drawn lines of text stands, read from a picture's pixels: the bands of rows
// that hold a line, and the stretches of columns that hold its glyphs. A line's narrowest stretch
// tells where a narrow glyph (a "!" among digits) ended up.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace pictavo::test {

struct InkSpan {
  int from = 0, to = 0;  // inclusive
  int Size() const { return to - from + 1; }
};

// The stretches of `count` positions where `inked(i)` holds, in order; gaps of at most `bridge`
// positions are closed (a coded frame's soft edges).
template <class Inked>
std::vector<InkSpan> InkSpans(int count, Inked inked, int bridge = 0) {
  std::vector<InkSpan> spans;
  for (int i = 0; i < count; ++i) {
    if (!inked(i)) continue;
    if (!spans.empty() && i - spans.back().to - 1 <= bridge)
      spans.back().to = i;
    else
      spans.push_back(InkSpan{i, i});
  }
  return spans;
}

// The bands of rows of a width x height picture holding ink (`inked(x, y)`), top to bottom.
template <class Inked>
std::vector<InkSpan> InkLines(int width, int height, Inked inked, int bridge = 0) {
  return InkSpans(
      height,
      [&](int y) {
        for (int x = 0; x < width; ++x)
          if (inked(x, y)) return true;
        return false;
      },
      bridge);
}

// The stretches of columns holding ink in rows [line.from, line.to], left to right.
template <class Inked>
std::vector<InkSpan> InkColumns(int width, const InkSpan& line, Inked inked, int bridge = 0) {
  return InkSpans(
      width,
      [&](int x) {
        for (int y = line.from; y <= line.to; ++y)
          if (inked(x, y)) return true;
        return false;
      },
      bridge);
}

// Where the narrowest of `columns` stands: -1 first (leftmost), 1 last (rightmost), 0 between
// or none.
inline int NarrowestAt(const std::vector<InkSpan>& columns) {
  if (columns.size() < 2) return 0;
  const auto narrowest = std::min_element(
      columns.begin(), columns.end(), [](const InkSpan& a, const InkSpan& b) { return a.Size() < b.Size(); });
  if (narrowest == columns.begin()) return -1;
  if (narrowest + 1 == columns.end()) return 1;
  return 0;
}

}  // namespace pictavo::test
