// printf-style formatting with the platform's conventions, for CString::Format and every other
// printf-like entry point of our layers:
//  - `l` on an integer conversion is 32 bits (LONG, DWORD), as on the platform; `I64` and `ll`
//    are 64 bits, `I32` 32 bits, `I`, `z` and `t` pointer-sized, `h` 16 and `hh` 8 bits;
//  - `%S`, `%ls` and `%ws` take wide strings, `%C`, `%lc` and `%wc` wide characters; both are
//    written as UTF-8 (`%hs` and `%hc` are narrow, as `%s` and `%c`);
//  - a null string pointer prints "(null)"; `%n` takes no argument and writes nothing, so a
//    stray one neither writes through a pointer nor shifts the arguments after it; `%p` prints
//    the pointer as upper-case hexadecimal digits, zero-padded to the pointer width;
//  - a malformed conversion is copied to the output as written.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/CString.h"

namespace pictavo {

// The formatter itself. Its callers are the front ends, whose format is a CFormatText
// (platform/base/FormatText.h): a literal or a checked translation.
void AppendFormatV(std::string& out, const char* format, va_list args);
std::string FormatV(CFormatText format, va_list args);
std::string FormatValues(CFormatText format, ...);
template <class... Args>
std::string Format(FormatFor<Args...> format, const Args&... args) {
  return FormatValues(format, FormatValue(args)...);
}

// The kind of one argument a format takes, by the size the formatter reads it with. Integer
// conversions of one size are interchangeable (%d, %u, %x); a character is not a number.
enum class FormatArg : uint8_t {
  kInt,
  kInt64,
  kIntPtr,
  kChar,
  kDouble,
  kLongDouble,
  kString,
  kWideString,
  kPointer
};

// What a format asks of its arguments, read exactly as the formatter reads it.
struct FormatArgs {
  std::vector<FormatArg> args;  // in the order they are taken; '*' takes a kInt
  bool countWritten = false;    // a %n
  bool numbered = false;        // an argument number ("%1$s"), which the formatter does not know
  bool hugeField = false;       // a width or precision over kMaxFieldWidth
};
inline constexpr int kMaxFieldWidth = 999;
FormatArgs FormatArguments(std::string_view format);

// Whether `candidate` may stand in for `reference` with the arguments meant for `reference`: the
// same kinds of argument in the same order, and no %n, argument number or huge field.
// ("Total: %u Albums" for "Total : %d Albums" yes; "%s" for "%d", "%d %d" for "%d", "%n" no.)
bool SameFormatArgs(std::string_view candidate, std::string_view reference);

}  // namespace pictavo
