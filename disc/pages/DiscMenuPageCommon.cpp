#include "disc/pages/DiscMenuPageCommon.h"
#include <strings.h>

#include "modules/data/DVDProject.h"
#include "platform/mfc/Dc.h"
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
  if (nCtlColor != CTLCOLOR_STATIC || pWnd == nullptr) return nullptr;
  pDC->SetBkMode(TRANSPARENT);
  if (IsWindowClass(pWnd, "Static")) return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
  return static_cast<HBRUSH>(brush.GetSafeHandle());
}

void MarkMenuDirty() {
  GetProject()->Put_bDirty(TRUE);
  GetProject()->Put_bMenuEncodeDirty(TRUE);
}
