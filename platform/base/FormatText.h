// The formats the program's printf-style formatters accept. A format decides how many values the
// formatter reads and as what: one read from a file (a translation, a template) that asks for a
// string where a number was passed makes the formatter read memory it was not given. So a format
// is either a literal written in the program, checked when it compiles, or a text a checked path
// vouched for at run time (CCheckedFormat, made by LoadLangFormat in services/LangFormat.h). Any
// other text does not convert: the compiler stops at the call.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CCheckedFormat;

namespace pictavo::format_check {

// The kinds a format's conversions read, as far as a mismatch can make a formatter read the
// wrong thing: a number of any width, a floating value, a narrow or wide string, a pointer.
enum class Kind { kInteger, kFloat, kString, kWideString, kPointer, kOther };

template <class T>
consteval Kind KindOf() {
  using U = std::remove_cv_t<std::decay_t<T>>;
  if constexpr (std::is_same_v<U, CString>) {
    return Kind::kString;  // passed as its text
  } else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>) {
    return Kind::kInteger;
  } else if constexpr (std::is_floating_point_v<U>) {
    return Kind::kFloat;
  } else if constexpr (std::is_pointer_v<U>) {
    using P = std::remove_cv_t<std::remove_pointer_t<U>>;
    if constexpr (std::is_same_v<P, char> || std::is_same_v<P, unsigned char> ||
                  std::is_same_v<P, signed char>)
      return Kind::kString;
    else if constexpr (std::is_same_v<P, wchar_t>)
      return Kind::kWideString;
    else
      return Kind::kPointer;
  } else if constexpr (std::is_null_pointer_v<U>) {
    return Kind::kPointer;
  } else {
    return Kind::kOther;
  }
}

// Not constant expressions on purpose: a literal format that does not fit its values stops the
// build, and the compiler names the function called, which says what is wrong.
void FormatError_TakesMoreValuesThanGiven();
void FormatError_GivenMoreValuesThanItTakes();
void FormatError_ValueDoesNotFitConversion();
void FormatError_ValueCannotPassAsFormatArgument();
void FormatError_UnknownConversion();
void FormatError_PercentNIsRefused();
void FormatError_NumberedArgumentsAreRefused();
void FormatError_NotTerminated();

consteval bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
consteval bool IsOneOf(char c, const char* set) {
  for (; *set != '\0'; ++set)
    if (*set == c) return true;
  return false;
}

// Checks `format` against the kinds of the values given, in order (kinds == nullptr: none).
consteval void CheckFormat(const char* format, const Kind* kinds, size_t count) {
  size_t next = 0;
  auto take = [&](bool fits(Kind)) {
    if (next >= count) FormatError_TakesMoreValuesThanGiven();
    const Kind kind = kinds[next++];
    if (kind == Kind::kOther) FormatError_ValueCannotPassAsFormatArgument();
    if (!fits(kind)) FormatError_ValueDoesNotFitConversion();
  };
  constexpr auto integer = [](Kind k) { return k == Kind::kInteger; };
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (IsOneOf(*p, "-+ #0'")) ++p;
    if (*p == '*') {
      take(integer);
      ++p;
    } else {
      while (IsDigit(*p)) ++p;
      if (*p == '$') FormatError_NumberedArgumentsAreRefused();
    }
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        take(integer);
        ++p;
      } else {
        while (IsDigit(*p)) ++p;
      }
    }
    bool wide = false;
    if (p[0] == 'I' && ((p[1] == '6' && p[2] == '4') || (p[1] == '3' && p[2] == '2'))) {
      p += 3;
    } else if (*p == 'l' || *p == 'w') {
      wide = true;
      ++p;
      if (*p == 'l') ++p;
    } else {
      while (IsOneOf(*p, "hjztLqI")) ++p;
    }
    const char c = *p;
    if (c == '\0') FormatError_UnknownConversion();
    if (IsOneOf(c, "diuoxXcC")) {
      take(integer);
    } else if (IsOneOf(c, "eEfFgGaA")) {
      take([](Kind k) { return k == Kind::kFloat; });
    } else if (c == 's' && !wide) {
      take([](Kind k) { return k == Kind::kString; });
    } else if (c == 'S' || c == 's') {
      take([](Kind k) { return k == Kind::kWideString; });
    } else if (c == 'p') {
      take([](Kind k) { return k == Kind::kPointer || k == Kind::kString || k == Kind::kWideString; });
    } else if (c == 'n') {
      FormatError_PercentNIsRefused();
    } else {
      FormatError_UnknownConversion();
    }
  }
  if (next != count) FormatError_GivenMoreValuesThanItTakes();
}

template <class T>
inline constexpr bool kRefused =
    !std::is_array_v<std::remove_cvref_t<T>> && !std::is_same_v<std::remove_cvref_t<T>, CCheckedFormat> &&
    !std::is_base_of_v<CFormatText, std::remove_cvref_t<T>> && !std::is_integral_v<std::remove_cvref_t<T>>;

}  // namespace pictavo::format_check

// A format a formatter accepts; see the top of this file. Kept only for the length of the call.
class CFormatText {
  template <class T>
  static constexpr bool kRefused = pictavo::format_check::kRefused<T>;

 public:
  // A literal written in the program.
  template <size_t N>
  consteval CFormatText(const char (&text)[N]) : m_psz(text) {  // NOLINT: implicit by design
    if (text[N - 1] != '\0') pictavo::format_check::FormatError_NotTerminated();
  }
  // A text vouched for at run time.
  CFormatText(const CCheckedFormat& format);  // NOLINT: implicit by design
  CFormatText(const CFormatText&) = default;
  CFormatText& operator=(const CFormatText&) = default;

  // Any other text (a CString, a pointer, a text chosen at run time) is refused: pass a string
  // literal, or a translation through LoadLangFormat (services/LangFormat.h); pick between
  // literals with CFormatText("...") on both sides of a conditional.
  // The compiler quotes the line below where it refuses a call.
  // clang-format off
  template <class T> requires(kRefused<T>)
  CFormatText(T&&) = delete;  // Refused: a format is a literal or LoadLangFormat's result (LangFormat.h)
  // clang-format on

  LPCTSTR GetText() const { return m_psz; }

 protected:
  const char* m_psz;
};

// A literal format checked against the values of the call: as many conversions as values, each
// reading its value as what it is (a number, a floating value, a string, a pointer). Parameter type
// of the formatters' front ends, deduced from the values: FormatFor<Args...>.
template <class... Args>
class CFormatFor : public CFormatText {
 public:
  template <size_t N>
  consteval CFormatFor(const char (&text)[N]) : CFormatText(text) {  // NOLINT: implicit by design
    using pictavo::format_check::Kind;
    if constexpr (sizeof...(Args) == 0) {
      pictavo::format_check::CheckFormat(text, nullptr, 0);
    } else {
      constexpr Kind kinds[] = {pictavo::format_check::KindOf<Args>()...};
      pictavo::format_check::CheckFormat(text, kinds, sizeof...(Args));
    }
  }
  CFormatFor(const CCheckedFormat& format) : CFormatText(format) {}  // NOLINT: implicit by design
  CFormatFor(const CFormatText& format) : CFormatText(format) {}     // NOLINT: implicit by design

  // The compiler quotes the line below where it refuses a call.
  // clang-format off
  template <class T> requires(pictavo::format_check::kRefused<T>)
  CFormatFor(T&&) = delete;  // Refused: a format is a literal or LoadLangFormat's result (LangFormat.h)
  // clang-format on
};

// A value as it passes through '...': a CString as its text, anything else as it is.
template <class T>
decltype(auto) FormatValue(const T& value) {
  if constexpr (std::is_same_v<T, CString>)
    return value.GetString();
  else
    return (value);
}

// A format text vouched for at run time: made only by checking a text against a format the
// program itself holds, so it asks for the same kinds of value in the same order.
class CCheckedFormat {
 public:
  CCheckedFormat() = default;  // empty: takes no values
  // `candidate` where it takes the values `reference` takes (pictavo::SameFormatArgs), else
  // `reference`; *pFits (when given) says which.
  static CCheckedFormat Fitted(CString candidate, CFormatText reference, bool* pFits = nullptr);
  static CCheckedFormat Fitted(CString candidate, const CCheckedFormat& reference, bool* pFits = nullptr);
  // String nID of the program's own string table, which translations are measured by.
  static CCheckedFormat FromStringTable(UINT nID);
  // A literal (or an already vouched format) as a checked one.
  explicit CCheckedFormat(CFormatText format) : m_text(format.GetText()) {}

  LPCTSTR GetText() const { return m_text.GetString(); }
  const CString& GetString() const { return m_text; }
  operator LPCTSTR() const { return m_text.GetString(); }  // NOLINT: shown as text too
  BOOL IsEmpty() const { return m_text.IsEmpty(); }
  friend bool operator==(const CCheckedFormat& a, LPCTSTR b) { return a.m_text == b; }
  friend bool operator==(const CCheckedFormat& a, const CString& b) { return a.m_text == b; }

 private:
  struct Checked {};
  CCheckedFormat(CString text, Checked) : m_text(std::move(text)) {}
  CString m_text;
};

inline CFormatText::CFormatText(const CCheckedFormat& format) : m_psz(format.GetText()) {}
