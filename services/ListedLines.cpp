/*
 * Joins the leading lines into one text and counts the rest.
 */
#include "services/ListedLines.h"

namespace pictavo {

std::string ListedLines(const std::vector<std::string>& lines, size_t listed) {
  std::string text;
  for (size_t i = 0; i < lines.size() && i < listed; ++i) text += lines[i] + "\n";
  // Exactly `listed` lines get no tail, and the unsigned subtraction cannot wrap.
  if (lines.size() > listed)
    text += "... and " + std::to_string(lines.size() - listed) + " more (see the log file)\n";
  return text;
}

}  // namespace pictavo
