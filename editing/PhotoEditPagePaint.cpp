/*
 * Paints the common background of the editor's pages and answers their control colour requests,
 * where a null result means that the caller has to ask its base class.
 */
#include "editing/PhotoEditPagePaint.h"

#include "services/UIHelpers.h"

BOOL PhotoEditPageEraseBkgnd(CWnd& page, CDC* pDC) {
  CRect client;
  page.GetClientRect(&client);
  pDC->FillSolidRect(&client, GetSkinColor(SKIN_COLOR_PHOTO_CONFIGURE));
  return TRUE;
}

HBRUSH PhotoEditPageCtlColor(CBrush& brush, CDC* pDC, CWnd* pWnd, UINT nCtlColor, BOOL always) {
  if (pWnd == nullptr || brush.GetSafeHandle() == nullptr) return nullptr;
  if (!always) {
    // Read-only and disabled edit fields send CTLCOLOR_STATIC too, hence the further test of the
    // window class.
    if (nCtlColor != CTLCOLOR_STATIC) return nullptr;
    char className[16] = {};
    ::GetClassName(pWnd->GetSafeHwnd(), className, sizeof(className));
    const CString name(className);
    if (name.CompareNoCase("Static") != 0 && name.CompareNoCase("Button") != 0) return nullptr;
  }
  pDC->SetBkMode(TRANSPARENT);
  return static_cast<HBRUSH>(brush.GetSafeHandle());
}
