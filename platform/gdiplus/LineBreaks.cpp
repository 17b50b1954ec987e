#include "platform/gdiplus/LineBreaks.h"

#include <pango/pango.h>

#include <string>

#include "platform/gdiplus/Shaper.h"

namespace pictavo::gdiplus {

BreakPlaces FindBreakPlaces(std::u32string_view text) {
  BreakPlaces places;
  const size_t n = text.size();
  places.lineStart.assign(n + 1, false);
  places.charStart.assign(n + 1, true);
  places.white.assign(n, false);
  if (n == 0) return places;
  std::string utf8;
  utf8.reserve(n * 3);
  // A NUL would end Pango's reading of the text early; it breaks like any other control.
  for (char32_t c : text) AppendUtf8(utf8, c == 0 ? U'\uFFFD' : c);
  std::vector<PangoLogAttr> attrs(n + 1);
  pango_get_log_attrs(utf8.data(), static_cast<int>(utf8.size()), -1, pango_language_get_default(),
                      attrs.data(), static_cast<int>(attrs.size()));
  for (size_t i = 0; i <= n; ++i) {
    // A paragraph's start is no place to break: the first line always starts there.
    places.lineStart[i] = i > 0 && attrs[i].is_line_break;
    places.charStart[i] = attrs[i].is_cursor_position;
    if (i < n) places.white[i] = attrs[i].is_white;
  }
  places.lineStart[n] = false;
  places.charStart[0] = places.charStart[n] = true;
  return places;
}

}  // namespace pictavo::gdiplus
