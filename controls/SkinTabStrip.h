// The skinned tab row of the album sheet, the output page, the photo configuration dialog and the
// disc pages: a static that paints text tabs from five skin pictures, underlines the tab under the
// mouse, shows a tooltip per tab and posts the owner's message when the user picks another tab.
// The owner switches its pages itself. The window needs SS_NOTIFY, or the mouse passes through it
// to the parent.
// The keyboard picks tabs as on a sheet's tab control: the strip is a tab stop that draws a focus
// rectangle on the selected tab and moves with the arrow keys, Home and End; Ctrl+Tab,
// Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp go round the tabs from anywhere below the strip's
// parent (the innermost strip of two or more tabs wins). UI thread only.
#pragma once

#include <memory>

#include "platform/base/Array.h"
#include "platform/base/CString.h"
#include "platform/comctl/AfxControls.h"
#include "platform/mfc/Afx.h"
#include "services/SkinMain.h"

class CSkinTabStrip : public CStatic {
 public:
  // The most tabs a strip lays out; owners add five at most.
  static constexpr int kMaxTabs = 100;
  enum Layout { layoutHorizontal = 0, layoutVertical = 1 };

  CSkinTabStrip();
  ~CSkinTabStrip() override;

  // Loads the five pictures; a picture that fails to load keeps the previous one. The colours and
  // offsets are always taken. Does not repaint. TRUE.
  BOOL SetSkin(const _tagTabSkin& skin);
  // Drops the captions and the tooltips; the selection and the hover index stay.
  void RemoveAllTabs();
  // dwData is the string id of the tab's tooltip.
  void AddTab(CString strCaption, DWORD dwData);
  void AddTabFromString(UINT nStringID, DWORD dwData);
  // Posted to the parent (wParam the new index, lParam 0) when the user picks another tab; 0: none.
  void SetNotifyMessage(UINT nMessage) { m_nNotifyMessage = nMessage; }
  // Builds the tooltips of the current tabs, replacing any earlier ones. Call after adding the tabs.
  void RecalcTabs();
  // Selects nIndex modulo the tab count (ignored without tabs) and repaints; posts nothing.
  void SetCurSel(int nIndex);
  // Selects nIndex as given and repaints.
  void SetCurSelNoWrap(int nIndex);
  int GetCurSel() const { return m_nCurSel; }
  // Where the caption of tab nIndex was drawn at the last paint, as wide as its font draws it:
  // what the user reads of it. FALSE before the first paint and for an index without a tab.
  BOOL GetCaptionRect(int nIndex, CRect& rect) const;
  // Tabs in a row (the default) or stacked downwards with captions running upwards.
  void SetLayout(int nLayout) { m_nLayout = nLayout; }

  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The sheet keys for the strip around `hWndFocus`: the tab `nStep` away, wrapping, is picked as
  // a click picks it. FALSE when no visible, enabled strip of two tabs or more is around it.
  static BOOL StepStripAround(HWND hWndFocus, int nStep);

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg LRESULT OnFocusAfterPick(WPARAM wParam, LPARAM lParam);
  void PreSubclassWindow() override;
  DECLARE_MESSAGE_MAP()

 private:
  int TabCount() const;
  // The width the tabs take with their captions measured in the DC's font, each nPad wider.
  int WidthNeeded(CDC& dc, int nPad) const;
  // What the gap after each caption gives up so that the tabs, measured in the DC's font, fit
  // `width` (0 when they fit).
  int GapCut(CDC& dc, int width, int nPad) const;
  // The cut of the gap after tab nIndex: none before the selected tab.
  int CutAfter(int nIndex, int nCut) const;
  void PaintHorizontal(CDC& dc, CDC& memory, const CRect& client);
  void PaintVertical(CDC& dc, CDC& memory, const CRect& client);
  void InvalidateIfCreated();
  // As a click on tab nIndex: selects it and posts the owner's message.
  void PickTab(int nIndex);
  void DrawFocus(CDC& dc);
  void JoinKeyboard();

  UINT m_nNotifyMessage = 0;
  CBitmap m_bmpBackground;
  CBitmap m_bmpLeft;
  CBitmap m_bmpMiddle;
  CBitmap m_bmpRight;
  CBitmap m_bmpSeparator;
  int m_nLayout = layoutHorizontal;
  CStringArray m_captions;
  DWORD m_dwData[kMaxTabs] = {};  // tooltip string id per tab
  int m_nCurSel = 0;
  int m_nHover = -1;
  RECT m_rcHit[kMaxTabs] = {};  // from the last paint; before it no point hits a tab
  RECT m_rcTip[kMaxTabs] = {};
  RECT m_rcCaption[kMaxTabs] = {};  // from the last paint
  int m_nLastMouseX = -1;
  int m_nLastMouseY = -1;
  std::unique_ptr<CToolTipCtrl> m_pToolTip;
  COLORREF m_clrNormal = RGB(48, 96, 128);
  COLORREF m_clrSelect = RGB(0, 113, 233);
  int m_nTextOffset = 5;
  int m_nSelectOffset = 4;
  bool m_bInStrips = false;       // listed for the sheet keys
  HWND m_hFocusAtPick = nullptr;  // the keyboard's window when a tab was last picked
};
