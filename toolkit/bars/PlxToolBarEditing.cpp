// Customize-mode editing of a toolbar's buttons by the mouse: select, drag to another place or
// bar (a move, or a copy with Ctrl), drag off every bar to delete, stretch a button that allows
// it, and the button's context menu. Outside customize mode an Alt+drag does the same for one
// drag when the program allows it.
#include <algorithm>

#include "platform/mfc/FrameWnd.h"
#include "platform/user/Input.h"
#include "platform/user/MessageBox.h"
#include "toolkit/bars/PlxCommandManager.h"
#include "toolkit/bars/PlxToolBar.h"
#include "toolkit/core/PlxGlobalData.h"
#include "toolkit/core/PlxUserTools.h"
#include "toolkit/customize/PlxButtonAppearanceDlg.h"

// The single drop source is shared by the bars, so it carries the state of the drag in progress.
// OnEditLButtonDown resets its flags before a drag and reads them once DoDragDrop returns, while
// OnDragEnter and OnDragLeave of the bar under the pointer switch m_bOutsideBars in between.
CPlxToolbarDropSource CPlxToolBar::m_dropSource;

namespace {

constexpr UINT kCustomizeMenu = 16102;
constexpr int kStretchEdge = 6;  // how near the right edge a press starts a stretch
constexpr int kStretchMin = 4;   // the narrowest a stretched button gets beyond its left edge

// The ids run without a gap from 16910 to 16918, and OnContextMenu accepts a command by testing
// that range. A new command has to go between the first and the last, or the test must change with
// it.
enum : UINT {
  kCmdResetImage = 16910,
  kCmdCopyImage,
  kCmdDelete,
  kCmdAppearance,
  kCmdImageOnly,
  kCmdTextOnly,
  kCmdImageAndText,
  kCmdBeginGroup,
  kCmdNewMenu
};

void RedrawAll(CWnd* wnd) {
  if (wnd->GetSafeHwnd())
    wnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
}

}  // namespace

// Returns FALSE when the mode is already the one asked for. The flag changes after the first walk,
// so during OnCustomizeMode the bars still see the old mode; layout and repaint follow in a second
// walk, under the new one.
BOOL CPlxToolBar::SetCustomizeMode(BOOL bSet) {
  if (bSet == m_bCustomizeMode) return FALSE;
  CObList& bars = GetAllToolbars();
  // A bar may add or remove bars while it switches: then the walk starts again.
  for (bool again = true; again;) {
    again = false;
    // A changed count means the list was altered under the walk and pos may be stale. Bars already
    // switched are then called again, so OnCustomizeMode has to bear being repeated with the same
    // value.
    const INT_PTR count = bars.GetCount();
    for (POSITION pos = bars.GetHeadPosition(); pos;) {
      auto* bar = static_cast<CPlxToolBar*>(bars.GetNext(pos));
      // Passes over a bar that has no window, or whose handle does not map back to this very
      // object.
      if (CWnd::FromHandlePermanent(bar->GetSafeHwnd()) != bar) continue;
      bar->OnCustomizeMode(bSet);
      if (bars.GetCount() != count) {
        again = true;
        break;
      }
    }
  }
  m_bCustomizeMode = bSet;
  if (!bSet) m_pSelToolbar = nullptr;
  for (POSITION pos = bars.GetHeadPosition(); pos;) {
    auto* bar = static_cast<CPlxToolBar*>(bars.GetNext(pos));
    if (!bar->GetSafeHwnd()) continue;
    if (bar->m_pChevron) bar->AdjustLayout();
    bar->RedrawWindow(nullptr, nullptr,
                      RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  }
  return TRUE;
}

// Returns FALSE when the press is no edit, TRUE once it has been used up here. The selection moves
// first; then a press near the right edge of a stretchable button starts a stretch, and otherwise
// a drag runs to its end inside this call.
BOOL CPlxToolBar::OnEditLButtonDown(UINT nFlags, CPoint point) {
  // The top bit of GetAsyncKeyState means the key is down now, which makes the value negative.
  const BOOL altDrag =
      !m_bCustomizeMode && m_bAltCustomization && AllowAltCustomization() && GetAsyncKeyState(VK_MENU) < 0;
  if ((!m_bCustomizeMode && !altDrag) || m_bLocked) return FALSE;
  if (altDrag) m_bAltDragActive = TRUE;

  // The selection belongs to one bar at a time, so the bar that had it gives it up. Its index is
  // cleared before the repaint, which would otherwise draw the button as still selected.
  if (m_bCustomizeMode && m_pSelToolbar != this) {
    if (CPlxToolBar* previous = m_pSelToolbar) {
      const int old = previous->m_iSelected;
      previous->m_iSelected = -1;
      previous->InvalidateButton(old);
    }
    m_pSelToolbar = this;
  }
  const int i = HitTest(point);
  if (i < 0) {
    m_iPressed = -1;
    const int old = m_iSelected;
    m_iSelected = -1;
    InvalidateButton(old);
    OnChangeHot(-1);
    if (m_bAltDragActive) m_bAltDragActive = FALSE;
    CControlBar::OnLButtonDown(nFlags, point);
    return TRUE;
  }
  const int old = m_iSelected;
  m_iSelected = i;
  InvalidateButton(old);
  CPlxToolbarButton* button = GetButton(i);
  m_pDragButton = button;
  m_bCtrlDrag = (nFlags & MK_CONTROL) != 0;
  // Clearing m_pDragButton here is what keeps a button that can't be edited out of both the
  // stretch and the drag below.
  if (!button->IsEditable()) {
    m_iSelected = -1;
    m_pDragButton = nullptr;
  }
  InvalidateButton(i);
  // Paints the new selection now, before the drag takes over the message loop.
  UpdateWindow();

  // With the right edge at 100, a press at 94 starts a stretch and one at 93 starts a drag.
  if (m_pDragButton && button->CanBeStretched() &&
      std::abs(point.x - button->GetRect().right) <= kStretchEdge && !m_bAltDragActive) {
    m_bStretching = TRUE;
    m_rectStretch = button->GetRect();
    if (button->GetHwnd()) m_rectStretch.InflateRect(2, 2);
    // The window that had the capture is remembered, and OnEditLButtonUp gives it back.
    // m_pDragButton also stays set on this path, because the move and release handlers need it.
    m_pPrevCaptureWnd = SetCapture();
    ::SetCursor(g_plxGlobalData.hcurStretch);
    return TRUE;
  }

  if (m_pDragButton && button->CanBeStored() && button->OnBeforeDrag()) {
    COleDataSource data;
    // The flag is up just while the data is prepared. CreateDroppedButton tests the same flag on
    // the button it builds from that data to choose how the button will look.
    button->m_bDragCopy = TRUE;
    const BOOL prepared = button->PrepareDrag(data);
    button->m_bDragCopy = FALSE;
    if (prepared) {
      ShowCommandMessageString(button->m_nID);
      // Left-over flags of the previous drag would decide the fate of this button. The drag counts
      // as outside the bars until an OnDragEnter says otherwise.
      m_dropSource.m_bDragStarted = FALSE;
      m_dropSource.m_bOutsideBars = TRUE;
      m_dropSource.m_bEscapePressed = FALSE;
      m_dropSource.m_bDroppedOutsideBars = FALSE;
      // OnDrop hands this point to AddRemoveSeparator, which measures how far the button was
      // nudged when it lands back in its own place.
      m_ptDragStart = point;
      // Remembers that this press turned customize mode on, so that the same press turns it off
      // again.
      const BOOL altDragRun = m_bAltDragActive;
      if (altDragRun) m_bCustomizeMode = TRUE;
      CRect start = button->GetRect();
      // DoDragDrop takes the start rectangle in screen coordinates; the drag begins when the
      // pointer leaves it.
      ClientToScreen(&start);
      // A drop may rebuild this bar (the dragged button gone with it) or take the bar away.
      const CPlxHandlerWatch watch(this, m_pDragButton);
      // Returns after the drop or the cancel. Meanwhile OnDragOver and OnDrop have run on the
      // target bar, which may be this one, so members read before the call have to be read again.
      const DROPEFFECT effect = data.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, &start, &m_dropSource);
      if (!watch.BarAlive()) {
        // The bar went away during the drag: only the class-wide state is ours to tidy.
        if (altDragRun) m_bCustomizeMode = m_bAltDragActive = FALSE;
        return TRUE;
      }
      CPoint at;
      ::GetCursorPos(&at);
      ScreenToClient(&at);
      // The pointer must be dropped before the lines below use it, since the button may have been
      // deleted.
      if (!watch.ButtonAlive()) m_pDragButton = nullptr;
      // After a drop on this same bar OnDrop has already cleared m_pDragButton and moved the
      // button. The index is then -1, and the removal below can't take out a second one.
      const int index = m_pDragButton ? ButtonToIndex(m_pDragButton) : -1;
      // A plain click, or a release over the button itself, leaves the button hot.
      if (!m_dropSource.m_bDragStarted || (m_pDragButton && m_pDragButton->GetRect().PtInRect(at))) {
        m_iHot = index;
        OnChangeHot(m_iHot);
      }
      // The button leaves this bar when another bar took it as a move, or when it was let go over
      // no bar in customize mode; a cancel, a refused drop or an Alt+drag let go outside keep it.
      const BOOL moved = effect == DROPEFFECT_MOVE;
      const BOOL deleted = !altDragRun && effect == DROPEFFECT_NONE && m_dropSource.m_bDroppedOutsideBars;
      // A plain move to another bar gives DROPEFFECT_MOVE and the button goes; with Ctrl the
      // effect is a copy and the button stays.
      if (!m_pDragButton || index < 0 || !m_dropSource.m_bDragStarted || !(moved || deleted)) {
        InvalidateButton(index);
      } else {
        RemoveButton(index);
        m_iSelected = -1;
        AdjustLayout();
        RedrawAll(this);
      }
      if (altDragRun) m_bCustomizeMode = FALSE;
    }
    m_pDragButton = nullptr;
    m_ptDragStart = CPoint(-1, -1);
  } else {
    m_pDragButton = nullptr;
  }
  if (m_bAltDragActive) {
    m_bAltDragActive = FALSE;
    SetCustomizeMode(FALSE);
    RedrawAll(this);
  }
  return TRUE;
}

BOOL CPlxToolBar::OnEditMouseMove(CPoint point) {
  if (!m_bStretching || !m_pDragButton) return FALSE;
  ::SetCursor(g_plxGlobalData.hcurStretch);
  // With the left edge at 100, a pointer at 104 leaves the frame as it was and 105 moves it.
  if (point.x - m_pDragButton->GetRect().left <= kStretchMin) return TRUE;
  CRect old = m_rectStretch;
  m_rectStretch.right = point.x;
  // The old frame goes with a repaint; the new one is a 2-pixel frame in the text colour.
  old.InflateRect(1, 1);
  // The repaint must finish before the new frame is drawn. The frame goes straight to the window,
  // so a later paint would wipe it out.
  RedrawWindow(old, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  CClientDC dc(this);
  CRect frame = m_rectStretch;
  for (int i = 0; i < 2; ++i, frame.DeflateRect(1, 1))
    dc.Draw3dRect(frame, g_plxGlobalData.clrBtnText, g_plxGlobalData.clrBtnText);
  return TRUE;
}

// Ends a stretch and returns FALSE when none was running. The state is cleared even if the size
// did not change.
BOOL CPlxToolBar::OnEditLButtonUp(CPoint point) {
  if (!m_bStretching) return FALSE;
  CPlxToolbarButton* button = m_pDragButton;
  if (button) {
    const CRect rect = button->GetRect();
    // For a button from 100 to 150, a release at 154 changes nothing, while one at 160 asks for a
    // width of 60.
    if (point.x - rect.left > kStretchMin && std::abs(point.x - rect.right) > kStretchEdge) {
      button->OnSize(point.x - rect.left);
      AdjustLayout();
    }
  }
  m_rectStretch.SetRectEmpty();
  m_pDragButton = nullptr;
  m_bStretching = FALSE;
  RedrawAll(this);
  // Releases the capture only if this bar still holds it, then returns it to the earlier window if
  // that one still exists.
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (m_pPrevCaptureWnd && m_pPrevCaptureWnd->GetSafeHwnd()) m_pPrevCaptureWnd->SetCapture();
  m_pPrevCaptureWnd = nullptr;
  return TRUE;
}

BOOL CPlxToolBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (m_bStretching) {
    ::SetCursor(g_plxGlobalData.hcurStretch);
    return TRUE;
  }
  // The stretch cursor shows over the right edge of the selected button only, with the same
  // tolerance as the press.
  if (m_bCustomizeMode && !m_bLocked && m_iSelected >= 0) {
    CPoint at;
    ::GetCursorPos(&at);
    ScreenToClient(&at);
    CPlxToolbarButton* selected = GetButton(m_iSelected);
    if (selected && selected->CanBeStretched() && selected->GetRect().PtInRect(at) &&
        std::abs(at.x - selected->GetRect().right) <= kStretchEdge) {
      ::SetCursor(g_plxGlobalData.hcurStretch);
      return TRUE;
    }
  }
  return CControlBar::OnSetCursor(pWnd, nHitTest, message);
}

void CPlxToolBar::OnContextMenu(CWnd*, CPoint point) {
  if (m_bCustomizeMode && m_bLocked) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  OnChangeHot(-1);
  HideToolTip();  // the menu opens over the button the tip names
  // Outside customize mode the docking frame is told which bar was clicked and where, in screen
  // coordinates.
  if (!m_bCustomizeMode) {
    if (CFrameWnd* frame = GetDockingFrame())
      frame->SendMessage(PLX_WM_TOOLBARMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(point.x, point.y));
    return;
  }
  SetFocus();
  CPoint client = point;
  ScreenToClient(&client);
  const int old = m_iSelected;
  if (m_pSelToolbar && m_pSelToolbar != this) {
    CPlxToolBar* previous = m_pSelToolbar;
    const int previousSel = previous->m_iSelected;
    previous->m_iSelected = -1;
    previous->InvalidateButton(previousSel);
  }
  m_pSelToolbar = this;
  // A point of (-1, -1) means the menu was asked for from the keyboard, so the current selection
  // stands instead of a hit test.
  m_iSelected = point.x == -1 && point.y == -1 ? m_iSelected : HitTest(client);
  InvalidateButton(old);
  InvalidateButton(m_iSelected);
  UpdateWindow();
  CPlxToolbarButton* button = GetButton(m_iSelected);
  if (!button) return;
  if (!button->IsEditable()) {
    const int sel = m_iSelected;
    m_iSelected = -1;
    InvalidateButton(sel);
    return;
  }
  if (!button->CanBeStored()) return;
  // The keyboard gives no position, so the menu opens 5 pixels inside the bar's top left corner.
  if (point.x == -1 && point.y == -1) {
    CRect rect;
    GetClientRect(&rect);
    point = rect.TopLeft() + CPoint(5, 5);
    ClientToScreen(&point);
  }
  CMenu menu;
  if (!menu.LoadMenu(kCustomizeMenu)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (popup) {
    if (button->m_bLocked) popup->EnableMenuItem(kCmdResetImage, MF_BYCOMMAND | MF_GRAYED);
    if (EnableContextMenuItems(button, popup)) {
      // A separator that is hidden at the moment can't be toggled from the menu.
      CPlxToolbarButton* before = GetButton(m_iSelected - 1);
      if (before && !before->IsVisible()) popup->EnableMenuItem(kCmdBeginGroup, MF_BYCOMMAND | MF_GRAYED);
    }
    // The command comes back here: a bar hands the WM_COMMAND of a menu on to its owner.
    const UINT cmd = static_cast<UINT>(::TrackPopupMenu(popup->GetSafeHmenu(),
                                                        TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                                                        point.x, point.y, 0, m_hWnd, nullptr));
    // TrackPopupMenu returns 0 when the menu is dismissed, which falls outside the range.
    if (cmd >= kCmdResetImage && cmd <= kCmdNewMenu) OnCustomizeCommand(cmd);
  }
  menu.DestroyMenu();
}

// A button whose OnCustomizeMenu returns TRUE skips the image and text rules here, but the group
// item is still set for it.
BOOL CPlxToolBar::EnableContextMenuItems(CPlxToolbarButton* pButton, CMenu* pPopup) {
  if (!pButton->OnCustomizeMenu(pPopup)) {
    if (!pButton->m_bImage || pButton->GetImage() < 0)
      pPopup->EnableMenuItem(kCmdCopyImage, MF_BYCOMMAND | MF_GRAYED);
    if (pButton->m_nID == 0 || pButton->m_nID == static_cast<UINT>(-1))
      pPopup->EnableMenuItem(kCmdResetImage, MF_BYCOMMAND | MF_GRAYED);
    // Text below the image counts as shown on a horizontal bar only. With m_bTextBelow and
    // m_bImage set, a horizontal bar checks the image-and-text item, a vertical one without
    // m_bText the image-only item.
    const BOOL textShown = pButton->m_bText || (pButton->m_bTextBelow && IsHorizontal());
    const UINT checked = textShown && pButton->m_bImage ? kCmdImageAndText
                         : textShown                    ? kCmdTextOnly
                                                        : kCmdImageOnly;
    pPopup->CheckMenuItem(checked, MF_BYCOMMAND | MF_CHECKED);
    if (pButton->m_bTextBelow && IsHorizontal())
      pPopup->EnableMenuItem(kCmdImageOnly, MF_BYCOMMAND | MF_GRAYED);
    if (IsPureMenuButton(pButton)) {
      for (UINT id : {kCmdImageOnly, kCmdTextOnly, kCmdImageAndText})
        pPopup->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
      // This changes the button itself, not just the menu: opening the menu on a pure menu button
      // turns its text on.
      pButton->m_bText = TRUE;
    }
  }
  const int index = ButtonToIndex(pButton);
  // The first button has nothing before it to be separated from, and an index below 0 means the
  // button was not found.
  if (index <= 0) {
    pPopup->EnableMenuItem(kCmdBeginGroup, MF_BYCOMMAND | MF_GRAYED);
  } else if (CPlxToolbarButton* before = GetButton(index - 1);
             before && (before->m_nStyle & TBBS_SEPARATOR)) {
    pPopup->CheckMenuItem(kCmdBeginGroup, MF_BYCOMMAND | MF_CHECKED);
  }
  return TRUE;
}

// Works on the button at m_iSelected, so the selection must not move between the menu and this
// call.
void CPlxToolBar::OnCustomizeCommand(UINT nID) {
  CPlxToolbarButton* button = GetButton(m_iSelected);
  if (!button) return;
  // Fills in the default text if there is none, and tells whether the button ends up with a text.
  const auto takeDefaultText = [&] {
    if (button->m_strText.IsEmpty()) OnSetDefaultButtonText(button);
    return !button->m_strText.IsEmpty();
  };
  const auto runAppearance = [&] {
    CPlxButtonAppearanceDlg dialog(button, m_pUserImages, this, 0, m_bMenuMode);
    return dialog.DoModal() == IDOK;
  };
  switch (nID) {
    case kCmdResetImage: {
      // A user tool keeps its image flags. Another button takes its default image from the map, or
      // loses its image if the map has no entry.
      const BOOL tool = g_pUserToolsManager && g_pUserToolsManager->FindTool(button->m_nID);
      if (!tool) {
        int image = -1;
        if (m_mapDefaultImages.Lookup(button->m_nID, image)) {
          button->m_bUserImage = FALSE;
          button->SetImage(image);
          button->m_bImage = TRUE;
        } else {
          button->m_bImage = FALSE;
        }
      }
      // Keeps the button from ending up blank: without an image it shows its text.
      button->m_bText = m_bMenuMode || !button->m_bImage;
      OnSetDefaultButtonText(button);
      AdjustLayout();
      if (CPlxCommandManager* commands = GetCommandManager()) commands->ClearUserCmdImage(button->m_nID);
      RedrawAll(this);
      break;
    }
    case kCmdCopyImage: {
      CPlxUserTool* tool = g_pUserToolsManager ? g_pUserToolsManager->FindTool(button->m_nID) : nullptr;
      if (tool && !button->m_bUserImage) {
        tool->CopyIconToClipboard();
      } else {
        // The image index refers to a different list depending on m_bUserImage.
        CPlxButtonImages* images = button->m_bUserImage ? m_pUserImages : &m_sharedImages;
        if (images) images->CopyImageToClipboard(button->GetImage());
      }
      break;
    }
    case kCmdDelete:
      RemoveButton(m_iSelected);
      m_iSelected = -1;
      AdjustLayout();
      RedrawAll(this);
      break;
    case kCmdAppearance:
      takeDefaultText();
      if (runAppearance()) AdjustLayout();
      break;
    case kCmdImageOnly: {
      const BOOL text = button->m_bText, image = button->m_bImage;
      button->m_bText = FALSE;
      button->m_bImage = TRUE;
      // Without an image the user has to choose one in the dialog; a cancel puts both flags back
      // as they were.
      if (button->GetImage() < 0 && !runAppearance()) {
        button->m_bText = text;
        button->m_bImage = image;
        break;
      }
      AdjustLayout();
      break;
    }
    case kCmdTextOnly:
      button->m_bText = TRUE;
      button->m_bImage = FALSE;
      // A button with no text to show would be empty, so it goes back to its image.
      if (!takeDefaultText()) {
        MessageBeep(static_cast<UINT>(-1));
        button->m_bText = FALSE;
        button->m_bImage = TRUE;
      }
      AdjustLayout();
      break;
    case kCmdImageAndText: {
      const BOOL text = button->m_bText, image = button->m_bImage;
      button->m_bText = button->m_bImage = TRUE;
      if (button->GetImage() < 0 && !runAppearance()) {
        button->m_bText = text;
        button->m_bImage = image;
        break;
      }
      // Here the image can stand alone, so just the text is given up.
      if (!takeDefaultText()) {
        MessageBeep(static_cast<UINT>(-1));
        button->m_bText = FALSE;
      }
      AdjustLayout();
      break;
    }
    case kCmdBeginGroup: {
      CPlxToolbarButton* before = GetButton(m_iSelected - 1);
      if (before && !(before->m_nStyle & TBBS_SEPARATOR)) {
        InsertSeparator(m_iSelected);
        // The separator takes the button's place: with 3 selected it goes in at 3 and the button
        // moves to 4, where the selection follows it.
        ++m_iSelected;
      } else if (before && before->IsVisible()) {
        RemoveButton(m_iSelected - 1);
      }
      AdjustLayout();
      break;
    }
    case kCmdNewMenu: {
      auto* menu = new CPlxToolbarMenuButton;
      menu->m_bText = TRUE;
      menu->m_bImage = FALSE;
      CPlxButtonAppearanceDlg dialog(menu, m_pUserImages, this, 0, m_bMenuMode);
      if (dialog.DoModal() != IDOK) {
        // A cancelled menu button was not inserted in the bar, so it is still ours to delete.
        delete menu;
        break;
      }
      m_iSelected = InsertButtonObject(menu, m_iSelected);
      AdjustLayout();
      RedrawAll(this);
      menu->OnClick(this, FALSE);
      break;
    }
    default:
      break;
  }
  RedrawAll(this);
}
