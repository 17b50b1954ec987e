// Where a line of text may end, as Unicode's line breaking says for each script: after spaces,
// between CJK ideographs, between Thai words (which are written without spaces), after a hyphen
// or a slash. Pango finds the places.
#pragma once

#include <string_view>
#include <vector>

namespace pictavo::gdiplus {

struct BreakPlaces {
  // Per character of the text, and one past its end: a line may start here.
  std::vector<bool> lineStart;
  // Per character, and one past its end: a character (a whole cluster) starts here, where a word
  // too wide for any line may be split.
  std::vector<bool> charStart;
  // Per character: white space, which a line that ends there leaves out.
  std::vector<bool> white;
};

// The break places of one paragraph (no line breaks inside). Safe on any thread.
BreakPlaces FindBreakPlaces(std::u32string_view text);

}  // namespace pictavo::gdiplus
