// CBurnOptWebAlbumPage: the burn page's web-album options page (parameters tab of the web-album
// output). The user picks the folder web albums are written into and one web style of all
// installed templates, whose preview picture the page shows. Both live in the web-album template
// manager, which the web-album worker reads; the folder is also remembered in the settings
// (AVOutputProfile, OutputFolder). Without a template manager the list stays empty.
#pragma once

#include "modules/image/CxImage.h"
#include "platform/base/CString.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/StdControls.h"

#define IDD_BURN_OPT_WEB_ALBUM 376
#define IDC_WEBALBUM_STYLE_LIST 1021
#define IDC_WEBALBUM_FOLDER 1194
#define IDC_WEBALBUM_BROWSE 1195
#define IDC_WEBALBUM_OPEN 1196
#define IDC_WEBALBUM_PREVIEW 1198
#define WM_WEBALBUM_COMMIT_FOLDER 0x1F05  // 0 / 0: commit the folder; returns 1

class CBurnOptWebAlbumPage : public CPropertyPage {
  DECLARE_DYNCREATE(CBurnOptWebAlbumPage)

 public:
  CBurnOptWebAlbumPage();

  // Trims the folder text, puts the manager's folder in for an empty one, replaces characters a
  // path cannot hold, stores a changed folder in the manager and the settings, and creates it.
  // Returns 1.
  int CommitFolder();
  // Loads the preview picture of a style (nothing for -1, without a manager, or when it is the
  // one loaded), resampled to the preview rectangle.
  void ShowPreview(int index);
  // The style whose picture is loaded (-1 none), for tests.
  int GetPreviewIndex() const { return m_nPreviewIndex; }
  BOOL HasPreviewPicture() const { return m_preview.IsValid() ? TRUE : FALSE; }
  const CRect& GetPreviewRect() const { return m_rcPreview; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnPaint();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnStyleSelChange();
  afx_msg void OnBrowse();
  afx_msg void OnOpenFolder();
  afx_msg LRESULT OnCommitFolder(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CListBox m_listStyles;
  CString m_strFolder;
  CBrush m_brPage;
  CxImage m_preview;
  CRect m_rcPreview;
  int m_nPreviewIndex = -1;
  CString m_strLastFolder;
};
