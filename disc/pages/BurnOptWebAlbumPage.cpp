#include "disc/pages/BurnOptWebAlbumPage.h"

#include "services/LanguageFile.h"
#include "services/UIHelpers.h"

IMPLEMENT_DYNCREATE(CBurnOptWebAlbumPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CBurnOptWebAlbumPage, CPropertyPage)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_MESSAGE(WM_WEBALBUM_COMMIT_FOLDER, OnCommitFolder)
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
END_MESSAGE_MAP()

CBurnOptWebAlbumPage::CBurnOptWebAlbumPage() : CPropertyPage(IDD_BURN_OPT_WEB_ALBUM) {}

BOOL CBurnOptWebAlbumPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_BURN_OPT_WEB_ALBUM);
  m_brPage.CreateSolidBrush(GetSkinColor(SKIN_COLOR_TAB_PAGE));
  return TRUE;
}

void CBurnOptWebAlbumPage::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, GetSkinColor(SKIN_COLOR_TAB_PAGE));
}

HBRUSH CBurnOptWebAlbumPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor != CTLCOLOR_STATIC) return CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
  pDC->SetBkMode(TRANSPARENT);
  return static_cast<HBRUSH>(m_brPage.GetSafeHandle());
}

LRESULT CBurnOptWebAlbumPage::OnCommitFolder(WPARAM, LPARAM) {
  return 1;
}

LRESULT CBurnOptWebAlbumPage::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_BURN_OPT_WEB_ALBUM);
  Invalidate();
  return 1;
}
