// Whole numbers as the user reads them on screen.
#pragma once

#include <string>

// The digits of `value` grouped by threes with the separator of the user's numbers: "1,234,567",
// and "1.234.567" where the decimal separator is a comma (a German desktop).
std::string GroupedDigits(unsigned long long value);
// The separator GroupedDigits puts between groups.
char DigitGroupSeparator();
