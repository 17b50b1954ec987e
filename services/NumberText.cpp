#include "services/NumberText.h"

#include "platform/kernel/SystemInfo.h"

char DigitGroupSeparator() {
  // Where the comma separates decimals, the point groups thousands.
  return pictavo::UserDecimalSeparator() == ',' ? '.' : ',';
}

std::string GroupedDigits(unsigned long long value) {
  const char group = DigitGroupSeparator();
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += group;
    grouped += digits[i];
  }
  return grouped;
}
