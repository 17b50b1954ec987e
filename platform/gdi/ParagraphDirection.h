// The direction a paragraph is written in. It is found once, from the whole paragraph, and every
// line the paragraph is broken into is laid out in it: a line of its own that holds only digits
// and punctuation ("2024!") still reads as the paragraph around it does. Line layout takes one
// of these and never finds a direction from the line alone.
#pragma once

#include <string_view>

namespace pictavo::gdi {

class ParagraphDirection {
 public:
  static constexpr ParagraphDirection LeftToRight() { return ParagraphDirection(false); }
  static constexpr ParagraphDirection RightToLeft() { return ParagraphDirection(true); }
  // The direction of the paragraph's first strong character (its first letter of a script with a
  // direction); `otherwise` for a paragraph without one.
  static ParagraphDirection Of(std::u32string_view paragraph, ParagraphDirection otherwise = LeftToRight());
  static ParagraphDirection Of(std::wstring_view paragraph, ParagraphDirection otherwise = LeftToRight());

  constexpr bool RightToLeftReading() const { return m_rtl; }
  constexpr bool operator==(const ParagraphDirection&) const = default;

 private:
  explicit constexpr ParagraphDirection(bool rtl) : m_rtl(rtl) {}
  bool m_rtl;
};

// Breaks a paragraph into lines without ending it (Unicode's line separator): the lines after it
// keep the paragraph's direction, where a line feed would start a paragraph of its own.
inline constexpr char32_t kLineSeparator = 0x2028;

}  // namespace pictavo::gdi
