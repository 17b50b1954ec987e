// The arithmetic and texts of the numeric spin control and of the range check, kept apart from
// the windows so that tables of cases can check them.
#pragma once

#include <string>
#include <string_view>

namespace numeric_range {

// Up-down positions for a range and step: |(maximum - minimum) / step|, truncated, at most 32767.
// (-100, 100, 0.5) -> 400; (0, 100000, 1) -> 32767; a non-finite quotient -> 32767.
int PositionsFor(double minimum, double maximum, double step);

// The up-down position of a value: 0 below the range, `positions` above it, else in proportion,
// rounded. (0, 100, 100, 12.4) -> 12; a value that is no number -> 0.
int IntPosFor(double minimum, double maximum, int positions, double value);

// One step of the spin control from `current` by `delta` steps, wrapping or clamping when the
// result leaves the range by more than a relative tolerance of 1e-9.
// (0, 10, 1, 10, +1, wrap) -> 0; (0, 10, 1, 10, +1, clamp) -> 10; (0, 10, 1, 9.5, +1) -> 10.
double StepValue(double minimum, double maximum, double step, double current, int delta, bool wrap);

// The buddy's text: "%g" with `decimals` < 0, else fixed ("%.2f") or exponent ("%.2e", when "%g"
// writes one) with trailing zeros and a bare decimal point removed when `trimZeros`; the point is
// `decimalPoint`, the user's separator: (12.5, 2, ',') -> "12,5".
// (12.5, 2) -> "12.5"; (12, 2) -> "12"; (1.5e20, 2) -> "1.5e+20"; (0.125, -1) -> "0.125".
std::string FormatValue(double value, int decimals, bool trimZeros, char decimalPoint);

// A value in a format IsValueFormat accepts, its number with the user's decimal separator and
// the literal text as it is: ("%.2f s", 150.5, ',') -> "150,50 s".
std::string FormatWith(const std::string& format, double value, char decimalPoint);

// Whether `format` is a printf format the value may be given to: literal text and "%%" with one
// floating conversion (flags, width, precision, one of e E f F g G a A). "%.1f s" yes, "%s" no.
bool IsValueFormat(std::string_view format);

// A number typed into an edit: blanks around it allowed, nothing else. "  2.5 " -> 2.5,
// "-0" -> 0; "2.5x", "", "abc", "nan", "inf" rejected. The point is always a decimal point; the
// user's own separator `decimal` (',' in a German locale) is one too: ("1,5", ',') -> 1.5, while
// ("1,5", '.') and ("1.000,5", ',') are rejected, never read as another number.
bool ParseDouble(std::string_view text, double* out, char decimal = '.');

// What a value out of its interval is told with: formats of the value's name, then the bound (or
// the interval) for "%s", English unless the caller gives the user's language.
struct RangeMessages {
  std::string lessThan = "%s is out of range. The value should be less than %s.";
  std::string atMost = "%s is out of range. The value should be less than or equal to %s.";
  std::string greaterThan = "%s is out of range. The value should be greater than %s.";
  std::string atLeast = "%s is out of range. The value should be greater than or equal to %s.";
  std::string outside = "%s is out of range. The valid value range is %s.";
  std::string value = "Value";  // the name when the text gives none
  // The user's decimal separator, which the bounds are shown with; with ',' the bounds are set
  // apart by "; " as the user writes them: "[20,00; 500,00]".
  char decimalPoint = '.';
};

// A value against the interval written at the end of `rangeText` ("Zoom limit to [20.00, 500.00]",
// "(0, inf]", "[-~, 10)"): true when inside it or when the text holds no interval; otherwise
// false with the message to show, naming the value by the text before the interval less its
// "limit to": (600, "Zoom limit to [20.00, 500.00]") -> "Zoom is out of range. The valid value
// range is [20.00, 500.00]." (with ',' as the separator: "... range is [20,00; 500,00].")
bool CheckRange(double value, std::string_view rangeText, std::string* message,
                const RangeMessages& words = {});

// The edit text a value is loaded as: three significant digits (3.14159 -> "3.14"), but whole
// numbers of a thousand and more in full (1234.7 -> "1235") so that saving gives them back; the
// decimal separator the user's (3.14159, ',') -> "3,14".
std::string LoadText(double value, char decimalPoint = '.');

}  // namespace numeric_range
