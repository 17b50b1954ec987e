// How a text becomes one line of the log.
#pragma once

#include <string>
#include <string_view>

namespace pictavo::log {

// Control characters as the project file writes them, as character references ("&#27;"): a name
// with a line break stays on its line, and ESC or BEL never reach the terminal that shows the log.
// Every line is written so. "a\nb\x1B" -> "a&#10;b&#27;"; tabs stay.
std::string EscapeControls(std::string_view text);

}  // namespace pictavo::log
