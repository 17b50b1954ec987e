// Lists of files in a message box: a long one names the first files and counts the rest, so
// that the box fits the screen with its buttons; the log file names them all.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pictavo {

inline constexpr size_t kListedLines = 12;

// The first `listed` lines, each ended by "\n", then "... and N more (see the log file)\n".
// ({"a", "b", "c"}, 2) -> "a\nb\n... and 1 more (see the log file)\n"; ({}, 2) -> "".
std::string ListedLines(const std::vector<std::string>& lines, size_t listed = kListedLines);

}  // namespace pictavo
