// The "&" letters of toolbar buttons and menu items, shared by the bars' keyboard handling.
#pragma once

#include "platform/base/WinTypes.h"

class CObList;
class CPlxToolbarButton;

// The upper-cased letter after the first single "&" of a button's text ("&&" is an ampersand);
// 0 for separators, buttons that show no text and texts without one.
UINT PlxMnemonicKeyOf(const CPlxToolbarButton* pButton);
// The first button of `buttons` after index `from`, round to the first, whose letter is `nKey`;
// -1 when none has it. *pCount gets how many buttons have that letter.
int PlxNextMnemonicIndex(const CObList& buttons, UINT nKey, int from, int* pCount);
