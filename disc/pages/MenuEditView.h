// The disc-menu page's editing controls. CDVDMenuEditView shows the current page of g_dvdMenu,
// drawn at 768 x 576 and stretched over the control: the menu title and album texts are picked
// with the mouse (Ctrl adds or removes), dragged to new places (kept in the project's text
// records) and the menu's page buttons turn pages. CMenuTemplateListBox lists the installed
// templates with their preview pictures. UI thread only.
#pragma once

#include "platform/base/List.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/StdControls.h"

class CMenuFontPage;
class CMenuText;

class CDVDMenuEditView : public CStatic {
 public:
  CDVDMenuEditView();
  ~CDVDMenuEditView() override;

  // Remembers the font page and hands it this view and the selection.
  void AttachFontPage(CMenuFontPage* pPage);
  // Empties the selection; the font page shows nothing selected.
  void ClearSelection();
  // The selected texts (objects of g_dvdMenu), in the order they were picked.
  CPtrList& GetSelection() { return m_selection; }
  BOOL IsDragging() const { return m_bDragging; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg LRESULT OnPageShow(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void StoreTextPosition(CMenuText* pText);
  void RefreshFontPage();

  CBitmap m_canvas;  // 768 x 576, the engine draws into it
  CMenuFontPage* m_pFontPage = nullptr;
  BOOL m_bDragging = FALSE;
  CPoint m_lastPoint;
  CPtrList m_selection;  // CMenuText*, owned by the engine
};

class CMenuTemplateListBox : public CListBox {
 public:
  CMenuTemplateListBox();
  ~CMenuTemplateListBox() override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()
};

// Shows the main window's progress text "Init DVD Menu Data..." with the wait cursor for the
// span of a scope (nothing of the main window without one).
class CMenuBusyScope {
 public:
  CMenuBusyScope();
  ~CMenuBusyScope();
  CMenuBusyScope(const CMenuBusyScope&) = delete;
  CMenuBusyScope& operator=(const CMenuBusyScope&) = delete;

 private:
  HCURSOR m_hOldCursor;
};
