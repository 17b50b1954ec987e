// A file name as the program draws it: a name cannot pass for another. Directional controls in a
// name (a right-to-left override turns "Invoice\u202Efdp.jpg" into what reads "Invoicegpj.pdf")
// are shown as what they are, and the name is isolated from the text around it, so that its own
// right-to-left letters neither move the words beside it nor are moved by them.
#pragma once

#include <string>
#include <string_view>

namespace pictavo {

// The name (UTF-8) to draw: a plain ASCII name as it is; any other with each directional control
// (U+061C, U+200E, U+200F, U+202A..U+202E, U+2066..U+2069) written as "[U+202E]", between a
// first-strong isolate (U+2068) and its end (U+2069).
// ("a.jpg") -> "a.jpg"; ("Invoice\u202Efdp.jpg") -> "\u2068Invoice[U+202E]fdp.jpg\u2069".
std::string ShownName(std::string_view name);

// Whether `c` is one of the directional controls ShownName makes visible.
bool IsDirectionalControl(char32_t c);

}  // namespace pictavo
