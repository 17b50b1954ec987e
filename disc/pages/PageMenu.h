// CPageMenu (dialog 147): the page on which the user designs the disc menu. A TV-shaped view of
// g_dvdMenu in which the title and album texts are picked and dragged, the list of installed
// templates beside it, and five option tabs below: music, background pictures, text and font,
// navigation, and a preview played like a DVD player with a remote-control pad. It owns the
// option pages and the menu preview window and routes the pad's keys to the preview. The
// catalogue scan fills g_menuTemplates through the hooks below (tests give it other rows).
// UI thread only.
#pragma once

#include <memory>

#include "controls/SkinTabStrip.h"
#include "disc/pages/DiscMenuNavigator.h"
#include "disc/pages/MenuBackgroundPage.h"
#include "disc/pages/MenuEditView.h"
#include "disc/pages/MenuFontPage.h"
#include "disc/pages/MenuMusicPage.h"
#include "disc/pages/MenuPreviewPage.h"
#include "disc/pages/MenuTemplates.h"
#include "modules/data/DVDProject.h"
#include "platform/base/Array.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/PropertySheet.h"
#include "render/AlbumPreviewDlg.h"

class CCoolButtonBar;
class CVideoPreviewPage;

class CPageMenu : public CPropertyPage {
  DECLARE_DYNCREATE(CPageMenu)

 public:
  CPageMenu();
  ~CPageMenu() override;

  // Lists every installed template: the folders named in the registry (HKEY_CURRENT_USER, then
  // HKEY_LOCAL_MACHINE, values 8 down to 1), then the program's "template" folder. Selects the
  // project's template, or else the default one, and points g_dvdMenu's base path at the folder
  // of the project's template. -1 without a page, else 0.
  static int ScanMenuTemplates(CPageMenu* pPage);
  // Adds the templates of one folder whose file names were not seen before. FALSE when the page
  // is being destroyed.
  static BOOL ScanTemplateFolder(CPageMenu* pPage, CString strFolder, int& nCurrentRow, int& nDefaultRow,
                                 CStringArray& seenNames, CString& strBaseFolder);

  // Loads a template into g_dvdMenu (none: the project's template in the program's folder) and
  // lays the menu out with the project's content.
  void LoadMenuTemplate(LPCTSTR lpszPath = nullptr);
  void SetupTabs();
  void OnTabSelChange(int nTab);
  void OnPreviewControlNotify(int nCode);
  void RefreshMenuButtons();
  void ResetPreviewButtons();
  void OnTemplateSelChange();
  void OnProjectReloaded();
  void RecalcLayout();
  // Clears the user-defined flag of every text record, so that a new template's styles apply.
  static void ResetMenuFonts(CDVDProject& project);

  int GetCurrentAlbum() const { return m_nCurrentAlbum; }
  CDVDMenuEditView& GetEditView() { return m_editView; }
  CMenuTemplateListBox& GetTemplateList() { return m_templateList; }
  CMenuMusicPage& GetMusicPage() { return m_musicPage; }
  CMenuBackgroundPage& GetBackgroundPage() { return m_backgroundPage; }
  CMenuPreviewPage& GetPreviewPage() { return m_previewPage; }
  CMenuFontPage& GetFontPage() { return m_fontPage; }
  CDiscMenuNavigator& GetNavigator() { return m_navigator; }
  AlbumPreviewDlg& GetMenuPreview() { return m_menuPreview; }

 protected:
  // The catalogue scan's hooks.
  virtual CDVDProject* GetProject();
  virtual BOOL IsAborting() const { return m_bAbort; }
  virtual int AddTemplateRow(LPCTSTR lpszName);
  virtual void SetTemplateRowData(int nRow, DVDMenuTemplateInfo* pInfo);
  virtual int GetTemplateRowCount() const;
  virtual void SelectTemplateRow(int nRow);
  virtual void OnTemplateScanFinished() { m_bScanFinished = TRUE; }

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnPaint();
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnTemplateListSelChange();
  afx_msg LRESULT OnMovePage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTvAspectChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMenuTabSelected(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPreviewEnded(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPreviewPosition(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPreviewStarting(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMenuPreviewStopped(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMenuOptionsChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMenuTextSelected(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPrepareProjectSave(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMoviePreviewFinished(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPreviewVideoAlbum(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnProjectReloadedMessage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBrowseTemplateButton(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowPlayer();
  void Show(CWnd& wnd, BOOL bShow);
  void PostToOptionPages(UINT nMessage);
  CRect ControlRect(UINT nID);

  RECT m_rcPage{};
  BOOL m_bMenuLoaded = FALSE;
  CBrush m_brush;
  int m_nCurrentAlbum = 0;
  CMenuMusicPage m_musicPage;
  CMenuBackgroundPage m_backgroundPage;
  CMenuPreviewPage m_previewPage;
  AlbumPreviewDlg m_menuPreview{TRUE};
  CMenuFontPage m_fontPage;
  CDiscMenuNavigator m_navigator;
  std::unique_ptr<CVideoPreviewPage> m_pVideoPreview;
  CBitmap m_bmpTvFrame;
  BITMAP m_bmTvFrame{};
  BOOL m_bScanFinished = FALSE;
  BOOL m_bAbort = FALSE;
  CCoolButtonBar* m_pBrowseBar = nullptr;
  CSkinTabStrip* m_pTabStrip = nullptr;
  CSkinTabStrip m_tabStrip;
  CDVDMenuEditView m_editView;
  CMenuTemplateListBox m_templateList;
};
