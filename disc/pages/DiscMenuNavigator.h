// The disc-menu page's "Menu Navigator" tab (dialog 5102): whether the disc has a menu, whether
// the slideshow starts by itself after it, and what the player does after an album. Each change
// is written into the project's options at once; none marks the menu for encoding. UI thread.
#pragma once

#include "platform/mfc/Afx.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/StdControls.h"

class CDiscMenuNavigator : public CPropertyPage {
  DECLARE_DYNCREATE(CDiscMenuNavigator)

 public:
  CDiscMenuNavigator();
  ~CDiscMenuNavigator() override;
  // The options into the controls.
  void Load();

  CButton m_checkUseMenu;   // 1380
  CComboBox m_comboAction;  // 1243
  int m_bUseMenu = 0;
  int m_bSlideshowAfterMenu = 0;
  CBrush m_brush;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnUseMenu();
  afx_msg void OnSlideshowAfterMenu();
  afx_msg void OnActionChange();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg LRESULT OnProjectReloaded(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void EnableDependents();
};
