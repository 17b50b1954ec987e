// Whole-number boxes (an edit with its spin button) hold the range the spin button gives: what a
// box shows is the value the program uses. Typing past the top shows the top at once; a value
// under the bottom (typing "4" on the way to "48") is held at the bottom and shown so when the
// box is left. The rule is kept apart from the windows so that a table of cases checks it.
#pragma once

#include <optional>
#include <string_view>

#include "controls/KeptValue.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CWnd;

namespace number_box {

// The typed text as a value held to [nMin, nMax]: digits, a '-' first only where the range has
// negative values, blanks around them; a run of digits of any length past the range gives its
// end. false, nothing set, for text that is no number yet.
// ("95", 1, 90) -> 90; ("0", 1, 90) -> 1; (" 7 ", 1, 90) -> 7; ("99999999999", 0, 99) -> 99;
// ("-12", -500, 500) -> -12; ("", 1, 90), ("-", -500, 500), ("-3", 0, 99), ("4a", 1, 90) -> false.
bool HeldValue(std::string_view text, int nMin, int nMax, int* pValue);

}  // namespace number_box

// Reads box nID of pParent into nValue, held to [nMin, nMax]. While the user types
// (bLeaving FALSE) the box is rewritten only when the text goes past the top, so that a number
// can still be typed digit by digit; when the box is left (bLeaving TRUE) a text that does not
// read as the value held ("0" in a box from 1; an emptied box, which keeps the last value) is
// replaced by it ("02" stays). TRUE when nValue was read from the text.
BOOL HoldNumberBox(CWnd* pParent, UINT nID, int nMin, int nMax, int& nValue, BOOL bLeaving);

// A stored value beside the text a box showed for it; empty before a stored value is shown.
using KeptNumber = std::optional<KeptValue<int, CString>>;

// What box nID of pParent shows now, kept beside `stored`, the value it was given.
KeptNumber KeepShownNumber(CWnd* pParent, UINT nID, int stored);

// HoldNumberBox, but a box still showing the stored value it was given keeps that value, even one
// past [nMin, nMax], and is left as it is: only a number the user typed is held to the range.
BOOL HoldKeptNumberBox(CWnd* pParent, UINT nID, const KeptNumber& kept, int nMin, int nMax, int& nValue,
                       BOOL bLeaving);
