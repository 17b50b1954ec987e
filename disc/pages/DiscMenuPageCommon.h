// What the disc-menu option pages share: the skin background and the class test of their
// colour requests. UI thread.
#pragma once

#include "platform/base/Array.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/GdiObjects.h"

// Fills the window's client area with the disc-menu page's skin colour (kind 3).
void FillSkinBackground(CWnd* pWnd, CDC* pDC);
// Whether the window's class name is `name` (any case).
bool IsWindowClass(CWnd* pWnd, const char* name);
// The option pages' colour requests: a "Static" gets transparent mode and the hollow brush, a
// "Button" transparent mode and the page's brush, others the page's brush. 0: not a static
// request, the page's base handling applies.
HBRUSH OptionPageCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor, CBrush& brush);
// The multi-select file dialog of the pages' "&Add": starts in the folder of the "General"
// setting `lpszRememberedValue` and writes the folder chosen back to it when it differs. FALSE
// when the user cancelled.
BOOL ChooseFiles(CWnd* pOwner, LPCTSTR lpszFilter, LPCTSTR lpszRememberedValue, CStringArray& chosen);
// Marks the project modified and its menu in need of encoding.
void MarkMenuDirty();
