/*
 * Finds a paragraph's reading direction with FriBidi. Both Of overloads pass their text to one
 * template, which looks up a bidi type for each element and lets the library judge the whole list.
 */
#include "platform/gdi/ParagraphDirection.h"

#include <fribidi.h>

#include <vector>

namespace pictavo::gdi {
namespace {

// The first strong character's direction, isolates passed over as the bidirectional algorithm
// says; `otherwise` when there is none.
template <typename Char>
ParagraphDirection FirstStrong(std::basic_string_view<Char> paragraph, ParagraphDirection otherwise) {
  std::vector<FriBidiCharType> types;
  types.reserve(paragraph.size());
  for (const Char c : paragraph) types.push_back(fribidi_get_bidi_type(static_cast<FriBidiChar>(c)));
  // FriBidi reports a neutral direction when it meets no strong character, as in an empty
  // paragraph or "2024!"; that falls to the default case.
  switch (fribidi_get_par_direction(types.data(), static_cast<FriBidiStrIndex>(types.size()))) {
    case FRIBIDI_PAR_RTL:
      return ParagraphDirection::RightToLeft();
    case FRIBIDI_PAR_LTR:
      return ParagraphDirection::LeftToRight();
    default:
      return otherwise;
  }
}

}  // namespace

ParagraphDirection ParagraphDirection::Of(std::u32string_view paragraph, ParagraphDirection otherwise) {
  return FirstStrong(paragraph, otherwise);
}

ParagraphDirection ParagraphDirection::Of(std::wstring_view paragraph, ParagraphDirection otherwise) {
  return FirstStrong(paragraph, otherwise);
}

}  // namespace pictavo::gdi
