// The windows that show the disc menu without editing it. CMenuPreviewPage is the disc-menu
// page's "Preview" tab (dialog 174): the remote-control pad, whose every key reaches the
// disc-menu page as WM_PREVIEW_ENDED (key code), and the play-time display. CPagePreview
// (dialog 148) shows g_dvdMenu at its own size in a CDVDMenuPreviewStatic. UI thread only.
#pragma once

#include "modules/buttonbar/PreviewControl.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/StdControls.h"

class CMenuPreviewPage : public CPropertyPage {
 public:
  CMenuPreviewPage();
  ~CMenuPreviewPage() override;
  // The preview position, frame at 20 a second, in the pad's display.
  void ShowPlayTime(unsigned nFrame);
  CPreviewControl& GetPreviewControl() { return m_control; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  void CenterControl();
  CPreviewControl m_control;  // subclasses 1145
};

class CDVDMenuPreviewStatic : public CStatic {
 protected:
  afx_msg void OnPaint();
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()

 private:
  // Runs `action` once for every album text of the menu under the point.
  template <class Action>
  void ForEachAlbumTextAt(CPoint point, Action action);
};

class CPagePreview : public CDialog {
  DECLARE_DYNCREATE(CPagePreview)

 public:
  CPagePreview();
  ~CPagePreview() override;
  CRect m_rcPreview;  // the client rectangle of 1119 at initialisation

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg LRESULT OnMovePage(WPARAM wParam, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()

 private:
  CDVDMenuPreviewStatic m_preview;
};
