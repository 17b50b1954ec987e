// CBurnOptWebAlbumPage: the burn page's web-album options page, as far as the burn page uses it so
// far: it is shown in the page set (parameters tab of the web-album output) over the burn page's
// colour and answers the folder commit the page sends before a web-album output. Choosing the
// folder and the web style is not built yet: the commit changes nothing.
#pragma once

#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/PropertySheet.h"

#define IDD_BURN_OPT_WEB_ALBUM 376
#define WM_WEBALBUM_COMMIT_FOLDER 0x1F05  // 0 / 0: commit the folder; returns 1

class CBurnOptWebAlbumPage : public CPropertyPage {
  DECLARE_DYNCREATE(CBurnOptWebAlbumPage)

 public:
  CBurnOptWebAlbumPage();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnPaint();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg LRESULT OnCommitFolder(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CBrush m_brPage;
};
