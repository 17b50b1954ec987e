// The disc-menu page's "Edit" tab (dialog 5101). "Font" edits the texts selected in the edit
// view: the text itself (one text only), face, size, colour and a shadow; every change goes at
// once to the selected engine texts and into the project's text records. "Visibility" switches
// five elements of every menu page on or off (project options). UI thread only.
#pragma once

#include "controls/ColorPicker.h"
#include "controls/FontPreviewCombo.h"
#include "controls/MissingGlyphNote.h"
#include "platform/base/List.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/StdControls.h"

class CDVDMenuEditView;
class CMenuText;

class CMenuFontPage : public CPropertyPage {
 public:
  CMenuFontPage();
  ~CMenuFontPage() override;

  // Called by the edit view: the view and its selection list (CMenuText*).
  void SetEditView(CDVDMenuEditView* pView, CPtrList* pSelection);
  void RefreshFromSelection();
  void ShowTextProperties(CDVDMenuEditView* pView, CMenuText* pText, BOOL bSeveral);
  void ApplyToSelection();
  void OnVisibilityChanged();
  void LoadVisibility();

  CBrush m_brush;
  BOOL m_bInitialized = FALSE;
  CDVDMenuEditView* m_pEditView = nullptr;
  CPtrList* m_pSelection = nullptr;
  CString m_strText;
  CMissingGlyphNote m_missing;  // what the typed text holds that no face draws
  CString m_strFace;
  int m_nFontSize = 24;
  COLORREF m_clrFont = RGB(255, 255, 255);
  int m_bShadow = 0;
  int m_nShadowSize = 2;
  COLORREF m_clrShadow = RGB(0, 0, 0);
  int m_bShowAlbumIndex = 1;  // 1295
  int m_bShowAlbumTitle = 1;  // 1294
  int m_bShowTitle = 1;       // 1293
  int m_bShowPageIndex = 1;   // 1291
  int m_bShowThumbnail = 1;   // 1290
  CFontPreviewCombo m_comboFace;
  CColorPickerButton m_btnColor;
  CColorPickerButton m_btnShadowColor;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnChange();
  afx_msg void OnNumberBoxLeft();
  afx_msg void OnShadow();
  afx_msg void OnVisibility();
  afx_msg LRESULT OnColorPicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnProjectReloaded(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

 private:
  void EnableTextControls(BOOL bEnable, BOOL bText);
  BOOL m_bShowing = FALSE;  // the controls are being filled: their notifications apply nothing
};
