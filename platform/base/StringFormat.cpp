/*
 * Formats printf-style text by cutting the format into directives and handing each value to the C
 * library with a rebuilt directive. ParseDirective reads everything up to the conversion character
 * for both of its users: AppendFormatV, which takes the arguments and writes the text, and
 * FormatArguments, which only lists the argument types a format would take. Their two switches
 * must agree on the type of each conversion, because SameFormatArgs compares such lists to tell
 * whether one format can stand in for another.
 */
#include "platform/base/StringFormat.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/base/Utf8.h"

namespace pictavo {

namespace {

enum class Size { kDefault, kChar, kShort, k32, k64, kPointer, kLongDouble, kWide, kNarrow };

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"  // a directive cut from a checked format
// Formats one value with a C conversion directive and appends the result.
template <class T>
void AppendOne(std::string& out, const std::string& spec, T value) {
  char small[128];
  // snprintf returns the full length even when the buffer was too small, which tells the code
  // below how much room a second pass needs.
  const int n = std::snprintf(small, sizeof small, spec.c_str(), value);
  if (n < 0) return;
  if (static_cast<size_t>(n) < sizeof small) {
    out.append(small, static_cast<size_t>(n));
    return;
  }
  const size_t at = out.size();
  // One byte more than the text, for the terminator snprintf writes; the last resize drops it
  // again.
  out.resize(at + static_cast<size_t>(n) + 1);
  std::snprintf(out.data() + at, static_cast<size_t>(n) + 1, spec.c_str(), value);
  out.resize(at + static_cast<size_t>(n));
}
#pragma GCC diagnostic pop

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// One directive after its '%', as written; the formatter and the argument check share it.
struct Directive {
  std::string flags, width, precision;  // digits as written
  bool widthStar = false, hasPrecision = false, precisionStar = false;
  Size size = Size::kDefault;
};

// Reads flags, width, precision and size from p (just after the '%'); returns the position of
// the conversion character.
const char* ParseDirective(const char* p, Directive& d) {
  while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) d.flags.push_back(*p++);
  if (*p == '*') {
    d.widthStar = true;
    ++p;
  } else {
    while (IsDigit(*p)) d.width.push_back(*p++);
  }
  if (*p == '.') {
    d.hasPrecision = true;
    ++p;
    if (*p == '*') {
      d.precisionStar = true;
      ++p;
    } else {
      while (IsDigit(*p)) d.precision.push_back(*p++);
    }
  }
  if (std::strncmp(p, "I64", 3) == 0) {
    d.size = Size::k64, p += 3;
  } else if (std::strncmp(p, "I32", 3) == 0) {
    d.size = Size::k32, p += 3;
  } else if (*p == 'I' || *p == 'z' || *p == 't') {
    d.size = Size::kPointer, ++p;
  } else if (*p == 'j' || (p[0] == 'l' && p[1] == 'l') || (p[0] == 'q')) {
    d.size = Size::k64, p += (*p == 'l') ? 2 : 1;
  } else if (*p == 'l' || *p == 'w') {
    d.size = Size::kWide, ++p;  // 32-bit integers, wide characters and strings
  } else if (p[0] == 'h' && p[1] == 'h') {
    d.size = Size::kChar, p += 2;
  } else if (*p == 'h') {
    d.size = Size::kNarrow, ++p;  // 16-bit integers, narrow characters and strings
  } else if (*p == 'L') {
    d.size = Size::kLongDouble, ++p;
  }
  return p;
}

// Whether digits as written exceed the widest field a text may ask for.
bool TooWide(const std::string& digits) {
  size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return false;
  // Leading zeros do not count, so "007" is 7. The length test comes first and keeps stoi to three
  // digits, where a long run of digits would make it throw.
  return digits.size() - first > 3 || std::stoi(digits.substr(first)) > kMaxFieldWidth;
}

}  // namespace

void AppendFormatV(std::string& out, const char* format, va_list argsIn) {
  if (format == nullptr) return;
  va_list args;
  // Works on a copy, so the caller's list is not advanced and still has to be ended by the caller.
  va_copy(args, argsIn);
  const char* p = format;
  while (*p != '\0') {
    const char* percent = std::strchr(p, '%');
    if (percent == nullptr) {
      out.append(p);
      break;
    }
    out.append(p, static_cast<size_t>(percent - p));
    p = percent + 1;
    if (*p == '%') {
      out.push_back('%');
      ++p;
      continue;
    }

    Directive d;
    p = ParseDirective(p, d);
    // Rebuild the directive for the C library, with '*' replaced by the argument's value.
    std::string spec = "%" + d.flags;
    // Arguments are taken in the order width, precision, value. A negative width works as in C: -5
    // for "%*d" gives "%-5lld", which the library reads as left-aligned in five columns.
    if (d.widthStar)
      spec += std::to_string(va_arg(args, int));
    else
      spec += d.width;
    if (d.precisionStar) {
      const int precision = va_arg(args, int);
      if (precision >= 0) spec += "." + std::to_string(precision);  // negative: as if omitted
    } else if (d.hasPrecision) {
      // The digits may be empty: "%.f" keeps its bare point, which C reads as precision 0.
      spec += "." + d.precision;
    }
    const Size size = d.size;

    const char conversion = *p;
    if (conversion == '\0') {  // truncated directive: keep it as written
      out.append(percent);
      break;
    }
    ++p;
    switch (conversion) {
      case 'd':
      case 'i': {
        long long value;
        switch (size) {
          case Size::kChar:
            // Small integers arrive promoted to int and are narrowed here: 200 under "%hhd" prints
            // -56.
            value = static_cast<signed char>(va_arg(args, int));
            break;
          case Size::kNarrow:
            value = static_cast<short>(va_arg(args, int));
            break;
          case Size::k64:
          case Size::kLongDouble:
            value = va_arg(args, long long);
            break;
          case Size::kPointer:
            value = va_arg(args, intptr_t);
            break;
          // "%ld" lands here too and takes an int, so a caller must not pass a 64-bit long for it.
          default:
            value = va_arg(args, int);
            break;
        }
        // The value is now a long long whatever its size was, so one length modifier fits all:
        // "%5hd" becomes "%5lld".
        AppendOne(out, spec + "lld", value);
        break;
      }
      case 'u':
      case 'o':
      case 'x':
      case 'X': {
        unsigned long long value;
        switch (size) {
          case Size::kChar:
            value = static_cast<unsigned char>(va_arg(args, unsigned));
            break;
          case Size::kNarrow:
            value = static_cast<unsigned short>(va_arg(args, unsigned));
            break;
          case Size::k64:
          case Size::kLongDouble:
            value = va_arg(args, unsigned long long);
            break;
          case Size::kPointer:
            value = va_arg(args, uintptr_t);
            break;
          default:
            // Read as unsigned so that widening adds no sign bits: -1 under "%x" prints ffffffff,
            // not sixteen digits.
            value = va_arg(args, unsigned);
            break;
        }
        AppendOne(out, spec + "ll" + conversion, value);
        break;
      }
      case 'c':
      case 'C': {
        // Capital C is wide unless marked h, small c is narrow unless marked l or w; the same rule
        // holds for S and s below.
        const bool wide = (conversion == 'C') ? size != Size::kNarrow : size == Size::kWide;
        const int value = va_arg(args, int);
        if (wide) {
          std::string text;
          // One character may need several UTF-8 bytes, so it goes out as a string. The field
          // width then counts bytes: a two-byte letter under "%3C" gets one space.
          utf8::AppendCodePoint(text, static_cast<char32_t>(static_cast<unsigned>(value)));
          AppendOne(out, spec + "s", text.c_str());
        } else {
          AppendOne(out, spec + "c", value);
        }
        break;
      }
      case 's':
      case 'S': {
        const bool wide = (conversion == 'S') ? size != Size::kNarrow : size == Size::kWide;
        if (wide) {
          const wchar_t* value = va_arg(args, const wchar_t*);
          const std::string text = value != nullptr ? utf8::FromWide(value) : std::string("(null)");
          AppendOne(out, spec + "s", text.c_str());
        } else {
          const char* value = va_arg(args, const char*);
          // The pointer is passed on as it is, so with a precision such as "%.3s" the library
          // reads at most three bytes and the text needs no terminator within them.
          AppendOne(out, spec + "s", value != nullptr ? value : "(null)");
        }
        break;
      }
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        if (size == Size::kLongDouble)
          AppendOne(out, spec + "L" + conversion, va_arg(args, long double));
        else
          AppendOne(out, spec + conversion, va_arg(args, double));
        break;
      case 'p': {
        // Flags, width and precision as written are ignored; the output is zero-padded to the
        // pointer's full size. With 8-byte pointers, 0x1F prints as 000000000000001F.
        const auto value = reinterpret_cast<uintptr_t>(va_arg(args, void*));
        AppendOne(out, "%0" + std::to_string(sizeof(void*) * 2) + "llX",
                  static_cast<unsigned long long>(value));
        break;
      }
      case 'n':  // takes nothing: a text from a file must not write through or shift an argument
        break;
      default:  // unknown conversion: no argument is taken
        // Copies from the '%' through the unknown character, so "%5y" stays "%5y"; arguments
        // already taken for a '*' stay taken.
        out.append(percent, static_cast<size_t>(p - percent));
        break;
    }
  }
  va_end(args);
}

std::string FormatV(CFormatText format, va_list args) {
  std::string out;
  AppendFormatV(out, format.GetText(), args);
  return out;
}

std::string FormatValues(CFormatText format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = FormatV(format, args);
  va_end(args);
  return out;
}

// Lists the arguments in the order AppendFormatV would take them, without touching any, and flags
// the features SameFormatArgs rejects.
FormatArgs FormatArguments(std::string_view formatView) {
  FormatArgs result;
  const std::string format(formatView);  // the parser reads up to a NUL
  const char* p = format.c_str();
  while ((p = std::strchr(p, '%')) != nullptr) {
    ++p;
    if (*p == '%') {
      ++p;
      continue;
    }
    Directive d;
    p = ParseDirective(p, d);
    // A '*' is taken even where the conversion turns out unknown or missing.
    if (d.widthStar) result.args.push_back(FormatArg::kInt);
    if (d.precisionStar) result.args.push_back(FormatArg::kInt);
    if (TooWide(d.width) || TooWide(d.precision)) result.hugeField = true;
    if (*p == '\0') break;  // copied as written
    const char conversion = *p++;
    // In "%1$s" the 1 is read as a width and '$' as the conversion, so no argument is listed for
    // it; the flag records that the format was of this kind.
    if (conversion == '$') result.numbered = true;
    const auto take = [&](FormatArg arg) { result.args.push_back(arg); };
    switch (conversion) {
      case 'd':
      case 'i':
      case 'u':
      case 'o':
      case 'x':
      case 'X':
        // Must mirror the va_arg types in AppendFormatV. Signed and unsigned count as the same,
        // and so do the char, short and l sizes, which all arrive as int-sized values.
        take(d.size == Size::k64 || d.size == Size::kLongDouble ? FormatArg::kInt64
             : d.size == Size::kPointer                         ? FormatArg::kIntPtr
                                                                : FormatArg::kInt);
        break;
      case 'c':
      case 'C':
        // Wide and narrow characters are both passed as int, so they need no separate kinds.
        take(FormatArg::kChar);
        break;
      case 's':
      case 'S': {
        const bool wide = (conversion == 'S') ? d.size != Size::kNarrow : d.size == Size::kWide;
        take(wide ? FormatArg::kWideString : FormatArg::kString);
        break;
      }
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        take(d.size == Size::kLongDouble ? FormatArg::kLongDouble : FormatArg::kDouble);
        break;
      case 'p':
        take(FormatArg::kPointer);
        break;
      case 'n':
        result.countWritten = true;
        break;
      default:  // copied as written
        break;
    }
  }
  return result;
}

// Order and number must match, but not the look: "%5d of %u" fits "%x/%i", as both take two ints,
// while "%s %d" does not fit "%d %s". The flags are tested on the candidate alone.
bool SameFormatArgs(std::string_view candidate, std::string_view reference) {
  const FormatArgs asked = FormatArguments(candidate);
  return !asked.countWritten && !asked.numbered && !asked.hugeField &&
         asked.args == FormatArguments(reference).args;
}

}  // namespace pictavo
