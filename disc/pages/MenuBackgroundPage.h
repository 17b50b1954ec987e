// The disc-menu page's "Background Images" tab (dialog 173): the project's list of menu
// background pictures, which of them the menu shows, and grey-scaled pictures. Every change asks
// the page to lay the menu out again (WM_MENU_OPTIONS_CHANGED). The list mirrors the project's
// array row for row. UI thread.
#pragma once

#include "platform/base/Array.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/StdControls.h"

class CMenuBackgroundPage : public CPropertyPage {
 public:
  CMenuBackgroundPage();
  ~CMenuBackgroundPage() override;

  // The project's pictures into the list, the first selected.
  void Reload();
  // Appends pictures as "&Add" does after its file dialog: the last one is selected and shown.
  void AddImages(const CStringArray& paths);
  // "&Delete" on the selected row.
  void DeleteSelected();

  CListBox m_list;  // 1147
  CBrush m_brush;
  int m_bGray = 0;  // 1238

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnAdd();
  afx_msg void OnDelete();
  afx_msg void OnSelChange();
  afx_msg void OnGray();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg LRESULT OnProjectReloaded(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void NotifyParent();
  // Makes `row` the project's and the engine's picture and asks for a new layout.
  void SelectBackground(int row);
  void EnableDelete(BOOL bEnable);
};
