// Where each character of a line of text is drawn, for the controls that put a caret in text,
// find the character under the pointer and highlight a selection.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/ParagraphDirection.h"

namespace pictavo::gdi {

// A code point's share of the line, pixels from the line's start. Code points drawn together (a
// ligature, a letter with its marks) split their cluster's width in reading order.
struct CharPlace {
  size_t offset = 0;  // byte offset of the code point in the text
  int left = 0, right = 0;
  bool rtl = false;  // read right to left: its leading edge is `right`
  int Leading() const { return rtl ? right : left; }
  int Trailing() const { return rtl ? left : right; }
};

// One place per code point of `utf8`, in logical order, laid out with the DC's font exactly as
// TextOut draws it. Empty when the DC is not valid.
std::vector<CharPlace> CharPlaces(HDC dc, std::string_view utf8);

// The lines the DC draws and measures from now on (TextOut, the extents, CharPlaces) are lines of
// a paragraph written in `direction`, which a control breaking the paragraph into lines found
// once from the whole of it; none, each text is a paragraph of its own. SaveDC keeps it.
void SetParagraphDirection(HDC dc, std::optional<ParagraphDirection> direction);

}  // namespace pictavo::gdi
