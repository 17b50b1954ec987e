/*
 * Paints and colours the option pages, asks for files to add and flags the project after an edit.
 * The colour helpers answer window messages and keep no state. The file dialog reads the
 * remembered folder first and writes it back only after OK, so a cancel leaves the setting alone.
 * Choosing files does not touch the project; marking it dirty is a separate call.
 */
#include "disc/pages/DiscMenuPageCommon.h"
#include <strings.h>

#include <vector>

#include "modules/data/DVDProject.h"
#include "platform/comdlg/CommonDialogs.h"
#include "platform/kernel/Path.h"
#include "platform/mfc/Dc.h"
#include "services/ARRegistry.h"
#include "services/UIHelpers.h"

void FillSkinBackground(CWnd* pWnd, CDC* pDC) {
  CRect client;
  pWnd->GetClientRect(&client);
  pDC->FillSolidRect(&client, GetSkinColor(SKIN_COLOR_MENU_PAGE));
}

bool IsWindowClass(CWnd* pWnd, const char* name) {
  char className[64] = {};
  ::GetClassName(pWnd->GetSafeHwnd(), className, sizeof className);
  return ::strcasecmp(className, name) == 0;
}

HBRUSH OptionPageCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor, CBrush& brush) {
  // Check boxes and group boxes also ask through CTLCOLOR_STATIC, so the class name tells them
  // from labels.
  if (nCtlColor != CTLCOLOR_STATIC || pWnd == nullptr) return nullptr;
  pDC->SetBkMode(TRANSPARENT);
  if (IsWindowClass(pWnd, "Static")) return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
  return static_cast<HBRUSH>(brush.GetSafeHandle());
}

BOOL ChooseFiles(CWnd* pOwner, LPCTSTR lpszFilter, LPCTSTR lpszRememberedValue, CStringArray& chosen) {
  constexpr DWORD kFileNameBuffer = 1u << 20;  // a thousand long names
  const CString remembered = ReadGeneralString(lpszRememberedValue);
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY,
                     lpszFilter, pOwner, GetOpenFileNameSize());
  // The dialog fills this buffer and GetNextPathName reads from it, so it must live until the loop
  // below ends.
  std::vector<char> names(kFileNameBuffer, '\0');
  dialog.m_ofn.lpstrFile = names.data();
  dialog.m_ofn.nMaxFile = kFileNameBuffer;
  if (!remembered.IsEmpty()) dialog.m_ofn.lpstrInitialDir = remembered.GetString();
  if (dialog.DoModal() != IDOK) {
    ExplainFileDialogEnd(pOwner, kFileNameBuffer);
    return FALSE;
  }
  const CString folder = dialog.GetPathName();
  if (!pictavo::path::SamePath(folder.View(), remembered.View()))
    WriteGeneralString(lpszRememberedValue, folder);
  for (POSITION pos = dialog.GetStartPosition(); pos != nullptr;) chosen.Add(dialog.GetNextPathName(pos));
  return TRUE;
}

void MarkMenuDirty() {
  GetProject()->Put_bDirty(TRUE);
  GetProject()->Put_bMenuEncodeDirty(TRUE);
}
