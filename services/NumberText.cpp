#include "services/NumberText.h"

#include "platform/kernel/SystemInfo.h"

std::string DigitGroupSeparator() {
  pictavo::UserNumberFormat format = pictavo::UserNumbers();
  if (!format.group.empty()) return std::move(format.group);
  // A locale without a grouping mark ("C") still groups, away from its decimal mark.
  return format.decimal == ',' ? "." : ",";
}

std::string GroupedDigits(unsigned long long value) {
  const std::string group = DigitGroupSeparator();
  const std::string digits = std::to_string(value);
  std::string grouped;
  grouped.reserve(digits.size() + digits.size() / 3 * group.size());
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += group;
    grouped += digits[i];
  }
  return grouped;
}
