// Whole numbers as the user reads them on screen.
#pragma once

#include <string>

// The digits of `value` grouped by threes with the separator of the user's numbers: "1,234,567",
// "1.234.567" on a German desktop, "1 234 567" (narrow no-break spaces) on a French one.
std::string GroupedDigits(unsigned long long value);
// The separator GroupedDigits puts between groups (UTF-8, one or more bytes).
std::string DigitGroupSeparator();
