// The menu button: its sub-items, their native menu form both ways, the popup it opens and its
// bar-mode look. The menu-row look is in PlxMenuItemDraw.cpp.
#include <algorithm>
#include <vector>

#include "platform/base/Archive.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Menu.h"
#include "toolkit/bars/PlxFrameHooks.h"
#include "toolkit/bars/PlxTearOffIdPool.h"
#include "toolkit/bars/PlxToolBar.h"
#include "toolkit/bars/PlxToolbarButton.h"
#include "toolkit/core/PlxGlobalData.h"
#include "toolkit/core/PlxKeyboardManager.h"
#include "toolkit/core/PlxMenuGlyphs.h"
#include "toolkit/core/PlxVisualManager.h"

IMPLEMENT_SERIAL(CPlxToolbarMenuButton, CPlxToolbarButton, VERSIONABLE_SCHEMA | 1)

namespace {

// Window-menu commands such as Close or Minimize lie in this range; OnCalculateSize leaves their
// text alone and looks up no shortcut.
constexpr UINT kSystemCommandFirst = 0xF000;
constexpr UINT kSystemCommandLast = 0xF1EF;

// The frame whose accelerators give a menu item its shortcut text.
CFrameWnd* ShortcutFrame(CWnd* pWndParent) {
  // The toolkit's current top frame comes first, then the top-level window over the item's bar,
  // then the main window. The result is null when the window found is no frame.
  if (g_pTopLevelFrame != nullptr) return g_pTopLevelFrame;
  if (pWndParent != nullptr && pWndParent->GetSafeHwnd() != nullptr)
    return dynamic_cast<CFrameWnd*>(pWndParent->GetTopLevelParent());
  return dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
}

}  // namespace

CPlxToolbarMenuButton::CPlxToolbarMenuButton() = default;

CPlxToolbarMenuButton::CPlxToolbarMenuButton(UINT uiID, HMENU hMenu, int iImage, LPCTSTR lpszText,
                                             BOOL bUserButton) {
  m_nID = uiID;
  m_bUserImage = bUserButton;
  SetImage(iImage);
  m_strText = lpszText != nullptr ? lpszText : "";
  // The menu is only read: its items are copied into sub-items and the handle stays with the
  // caller. A handle that is no menu leaves the list empty.
  CreateFromMenu(hMenu);
}

CPlxToolbarMenuButton::~CPlxToolbarMenuButton() {
  // The popup lives on; it must not reach back into a deleted item.
  if (m_pPopupMenu != nullptr) m_pPopupMenu->m_pParentBtn = nullptr;
  // Gives the tear-off id back to the pool, which would otherwise go on counting this item.
  SetTearOff(0);
  DeleteSubItems();
}

void CPlxToolbarMenuButton::DeleteSubItems() {
  while (!m_lstSubItems.IsEmpty()) delete m_lstSubItems.RemoveHead();
}

void CPlxToolbarMenuButton::OnChangeParentWnd(CWnd* pWndParent) {
  CPlxToolbarButton::OnChangeParentWnd(pWndParent);
  if (pWndParent != nullptr) {
    const BOOL hasSubItems = !m_lstSubItems.IsEmpty();
    if (dynamic_cast<CPlxMenuBar*>(pWndParent) != nullptr) {
      // On a menu bar the text alone opens the menu, so an arrow appears only where an item has
      // both a command and sub-items. Other bars also give one to an item without a command.
      m_bArrowPart = (m_nID != 0 && hasSubItems);
      m_bText = TRUE;
      m_bImage = FALSE;
    } else {
      m_bArrowPart = (m_nID == 0 || hasSubItems);
    }
    // Tested last, so the settings for a row in a popup replace those made above. Leaving a popup
    // clears m_bMenuItem, and a null parent changes none of these flags.
    if (dynamic_cast<CPlxPopupMenuBar*>(pWndParent) != nullptr) {
      m_bMenuItem = TRUE;
      m_bText = TRUE;
      m_bImage = FALSE;
      m_bArrowPart = (m_nID == 0 || hasSubItems);
    } else {
      m_bMenuItem = FALSE;
    }
  }
  m_pWndParent = pWndParent;
}

void CPlxToolbarMenuButton::CreateFromMenu(HMENU hMenu) {
  // The old items go even when the handle turns out to be no menu, so a call with null empties the
  // list.
  DeleteSubItems();
  if (!::IsMenu(hMenu)) return;
  // GMDI_USEDISABLED finds the default item even if it is disabled; the result is an id, or -1
  // when there is none.
  const UINT defaultItem = ::GetMenuDefaultItem(hMenu, FALSE, GMDI_USEDISABLED);
  const int count = ::GetMenuItemCount(hMenu);
  for (int i = 0; i < count; ++i) {
    // Sub-items are made of this item's own class, so a derived button gets derived sub-items at
    // every level.
    auto* item = static_cast<CPlxToolbarMenuButton*>(GetRuntimeClass()->CreateObject());
    if (item == nullptr) continue;
    // Windows returns -1 for an item that opens a sub-menu and 0 for a separator; both values are
    // kept as m_nID and tested later.
    item->m_nID = ::GetMenuItemID(hMenu, i);
    const int length = ::GetMenuString(hMenu, i, nullptr, 0, MF_BYPOSITION);
    if (length > 0) {
      // The first call returned the length without the terminator. Twice that plus 2 always leaves
      // room for it: a length of 10 gives 22 bytes.
      std::vector<char> text(2 * length + 2, '\0');
      ::GetMenuString(hMenu, i, text.data(), static_cast<int>(text.size()), MF_BYPOSITION);
      item->m_strText = text.data();
    }
    // Recurses, so one call on the top menu builds the whole tree.
    if (item->m_nID == (UINT)-1) item->CreateFromMenu(::GetSubMenu(hMenu, i));
    if (item->m_nID == defaultItem && defaultItem != (UINT)-1) item->m_bDefaultItem = TRUE;
    const UINT state = ::GetMenuState(hMenu, i, MF_BYPOSITION);
    if (state & MF_MENUBREAK) item->m_nStyle |= PLX_TBBS_BREAK;
    if (state & (MF_GRAYED | MF_DISABLED)) item->m_nStyle |= TBBS_DISABLED;
    if (state & MF_CHECKED) item->m_nStyle |= TBBS_CHECKED;
    m_lstSubItems.AddTail(item);
  }
}

HMENU CPlxToolbarMenuButton::ExportToMenu() const {
  // A plain command has nothing to open and gives null. Without a real command, or with
  // m_bOpenMenuOnClick, an empty list still gives a menu, though one without items.
  if (m_lstSubItems.IsEmpty() && HasRealCommand() && !m_bOpenMenuOnClick) return nullptr;
  HMENU menu = ::CreatePopupMenu();
  if (menu == nullptr) return nullptr;
  UINT defaultId = (UINT)-1;
  for (POSITION pos = m_lstSubItems.GetHeadPosition(); pos != nullptr;) {
    const auto* item = static_cast<const CPlxToolbarMenuButton*>(m_lstSubItems.GetNext(pos));
    BOOL appended = TRUE;
    if (item->m_nID == 0) {
      appended = ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      UINT flags = MF_STRING;
      if (item->m_nStyle & PLX_TBBS_BREAK) flags |= MF_MENUBREAK;
      if (item->m_nStyle & TBBS_DISABLED) flags |= MF_DISABLED;
      if (item->m_nStyle & TBBS_CHECKED) flags |= MF_CHECKED;
      if (item->IsTearOffMenu()) flags |= MF_MENUBARBREAK;
      // The reverse of CreateFromMenu: -1 marks a sub-menu, which is exported first and then
      // attached.
      if (item->m_nID == (UINT)-1) {
        HMENU sub = item->ExportToMenu();
        appended = sub != nullptr &&
                   ::AppendMenu(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), item->m_strText);
        // AppendMenu makes the sub-menu part of its parent only when it succeeds; until then it
        // has to be destroyed here.
        if (!appended && sub != nullptr) ::DestroyMenu(sub);
      } else {
        appended = ::AppendMenu(menu, flags, item->m_nID, item->m_strText);
        if (item->m_bDefaultItem) defaultId = item->m_nID;
      }
    }
    // One failed item, at any depth, fails the whole export, so callers never get a menu with
    // entries left out. Destroying the menu also frees the sub-menus already attached.
    if (!appended) {
      ::DestroyMenu(menu);
      return nullptr;
    }
  }
  // Set at the end because the id has to be in the menu before it can be made the default. If
  // several items are marked, the last one counts.
  if (defaultId != (UINT)-1) ::SetMenuDefaultItem(menu, defaultId, FALSE);
  return menu;
}

void CPlxToolbarMenuButton::Serialize(CArchive& ar) {
  CPlxToolbarButton::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(m_nTearOffID);
  } else {
    // Reading a CObList adds to what it holds, so sub-items from before the load have to go first.
    DeleteSubItems();
    DWORD id = 0;
    ar >> id;
    // Goes through SetTearOff, so that the pool counts the loaded id.
    SetTearOff(id);
  }
  m_lstSubItems.Serialize(ar);
  if (ar.IsLoading()) {
    // Sub-items are menu items of some kind; anything else in the record is dropped.
    for (POSITION pos = m_lstSubItems.GetHeadPosition(); pos != nullptr;) {
      // GetNext moves pos on, so the element's own position is kept for removing it without losing
      // the place in the list.
      const POSITION at = pos;
      CObject* object = m_lstSubItems.GetNext(pos);
      if (dynamic_cast<CPlxToolbarMenuButton*>(object) == nullptr) {
        delete object;
        m_lstSubItems.RemoveAt(at);
      }
    }
  }
}

void CPlxToolbarMenuButton::CopyFrom(const CPlxToolbarButton& src) {
  CPlxToolbarButton::CopyFrom(src);
  const auto* menu = dynamic_cast<const CPlxToolbarMenuButton*>(&src);
  // A source of another class gives only the base part; this item's sub-items and tear-off id
  // stay.
  if (menu == nullptr) return;
  m_bDefaultItem = menu->m_bDefaultItem;
  m_bOpenMenuOnClick = menu->m_bOpenMenuOnClick;
  m_bRadio = menu->m_bRadio;
  m_pWndMessage = menu->m_pWndMessage;
  m_bShowDownArrow = menu->m_bShowDownArrow;
  m_bOpenToRight = menu->m_bOpenToRight;
  // Both items now hold the id, and the pool counts each of them.
  SetTearOff(menu->m_nTearOffID);
  DeleteSubItems();
  for (POSITION pos = menu->m_lstSubItems.GetHeadPosition(); pos != nullptr;) {
    const auto* source = static_cast<const CPlxToolbarMenuButton*>(menu->m_lstSubItems.GetNext(pos));
    // Each copy has the class of its source, not of this item, and CopyFrom then copies that
    // item's own sub-items. The two trees share no items afterwards.
    auto* copy = static_cast<CPlxToolbarMenuButton*>(source->GetRuntimeClass()->CreateObject());
    if (copy == nullptr) continue;
    copy->CopyFrom(*source);
    m_lstSubItems.AddTail(copy);
  }
}

BOOL CPlxToolbarMenuButton::CompareWith(const CPlxToolbarButton& other) const {
  if (m_nID != other.m_nID) return FALSE;
  const auto* menu = dynamic_cast<const CPlxToolbarMenuButton*>(&other);
  // Order counts: sub-items 1, 2 do not match 2, 1. What is compared here is the id, the number of
  // sub-items and each pair in turn; an equal id alone is not enough.
  if (menu == nullptr || m_lstSubItems.GetCount() != menu->m_lstSubItems.GetCount()) return FALSE;
  POSITION mine = m_lstSubItems.GetHeadPosition();
  POSITION theirs = menu->m_lstSubItems.GetHeadPosition();
  while (mine != nullptr && theirs != nullptr) {
    const auto* a = static_cast<const CPlxToolbarButton*>(m_lstSubItems.GetNext(mine));
    const auto* b = static_cast<const CPlxToolbarButton*>(menu->m_lstSubItems.GetNext(theirs));
    if (!a->CompareWith(*b)) return FALSE;
  }
  return TRUE;
}

void CPlxToolbarMenuButton::SetTearOff(UINT uiBarID) {
  // Keeps the count right when the same id is set twice. A change from 5 to 7 releases 5 and takes
  // 7; 0 means no tear-off bar and is not counted.
  if (m_nTearOffID == uiBarID) return;
  // The pool counts the items holding each id.
  if (g_pTearOffIdPool != nullptr) {
    if (m_nTearOffID != 0) g_pTearOffIdPool->SetUsed(m_nTearOffID, FALSE);
    if (uiBarID != 0) g_pTearOffIdPool->SetUsed(uiBarID, TRUE);
  }
  m_nTearOffID = uiBarID;
}

void CPlxToolbarMenuButton::RedrawWithShadow(UINT nFlags) {
  if (m_pWndParent == nullptr || m_pWndParent->GetSafeHwnd() == nullptr) return;
  CRect rect = m_rect;
  const int shadow = CPlxVisualManager::GetInstance()->m_nMenuShadowDepth;
  // Includes the menu shadow around the button: a depth of 4 turns 10, 10, 50, 30 into 6, 6, 54,
  // 34.
  rect.InflateRect(shadow, shadow);
  m_pWndParent->RedrawWindow(rect, nullptr, nFlags);
}

BOOL CPlxToolbarMenuButton::OnClick(CWnd* pWnd, BOOL bDelay) {
  m_bClickedOnArrow = FALSE;
  // An immediate click on a bar button with an arrow. With a real command the button has two
  // parts, and a click beside the arrow opens nothing and returns FALSE; without one the whole
  // button counts as the arrow. m_rectArrow is the one left by the last OnDraw.
  if (!m_bMenuItem && m_bArrowPart && !bDelay) {
    if (HasRealCommand()) {
      CPoint point;
      ::GetCursorPos(&point);
      if (pWnd != nullptr) pWnd->ScreenToClient(&point);
      m_bClickedOnArrow = m_rectArrow.PtInRect(point);
      if (!m_bClickedOnArrow) return FALSE;
    } else {
      m_bClickedOnArrow = TRUE;
    }
  }
  // A command without an arrow that does not open its menu on a click is no menu click at all.
  if (!m_bClickedOnArrow && HasRealCommand() && !m_bArrowPart && !m_bOpenMenuOnClick) return FALSE;

  auto* menuBar = dynamic_cast<CPlxMenuBar*>(m_pWndParent);
  // A click on an open menu closes it. The pointer is cleared before the window is destroyed, so
  // code that runs during the destruction no longer finds this item dropped down.
  if (m_pPopupMenu != nullptr) {
    m_pPopupMenu->m_bCloseParentOnDestroy = FALSE;
    CPlxPopupMenu* popup = m_pPopupMenu;
    m_pPopupMenu = nullptr;
    popup->DestroyWindow();
    if (menuBar != nullptr) menuBar->SetHot(nullptr);
  } else {
    auto* popupBar = dynamic_cast<CPlxPopupMenuBar*>(m_pWndParent);
    if (bDelay && popupBar != nullptr && !CPlxToolBar::m_bCustomizeMode) {
      // A sub-menu opens after the menu show delay, unless the pointer moves on first.
      popupBar->OpenSubMenuDelayed(this);
      return TRUE;
    } else {
      // Only one menu of a menu bar is open at a time, so the one already dropped is cancelled
      // before this one opens.
      if (menuBar != nullptr) {
        if (CPlxToolbarMenuButton* dropped = menuBar->GetDroppedDownMenu(); dropped != nullptr)
          dropped->OnCancelMode();
      }
      if (!OpenPopupMenu(pWnd)) return FALSE;
    }
    if (menuBar != nullptr) menuBar->SetHot(this);
  }
  RedrawWithShadow(RDW_INVALIDATE | RDW_FRAME);
  return TRUE;
}

BOOL CPlxToolbarMenuButton::OpenPopupMenu(CWnd* pWnd) {
  if (m_pPopupMenu != nullptr) return FALSE;
  // Without a window from the caller, the item's own parent serves for the coordinates and as the
  // popup's parent.
  if (pWnd == nullptr) pWnd = m_pWndParent;
  HMENU hMenu = ExportToMenu();
  if (hMenu == nullptr && !IsEmptyMenuAllowed()) return FALSE;
  m_pPopupMenu = CreatePopupMenu();
  if (m_pPopupMenu == nullptr) {
    if (hMenu != nullptr) ::DestroyMenu(hMenu);
    return FALSE;
  }
  // A popup that already has items of its own needs no exported menu, which is freed here because
  // no one else would take it.
  if (m_pPopupMenu->GetMenuItemCount() > 0 && hMenu != nullptr) {
    ::DestroyMenu(hMenu);
    hMenu = nullptr;
  }

  CPoint point;
  int direction = CPlxPopupMenu::DROP_DIRECTION_BOTTOM;
  CRect rect = m_rect;
  auto* menuBar = dynamic_cast<CPlxMenuBar*>(m_pWndParent);
  if (dynamic_cast<CPlxPopupMenuBar*>(m_pWndParent) != nullptr) {
    // A sub-menu opens beside the whole parent popup, 2 pixels above the item's top. For a popup
    // spanning 100 to 300 and an offset of 2, x is 302, or 98 when the window is mirrored.
    CPoint top(rect.left, rect.top - 2);
    if (pWnd != nullptr) pWnd->ClientToScreen(&top);
    CRect barWindow;
    m_pWndParent->GetWindowRect(&barWindow);
    const int offset = CPlxVisualManager::GetInstance()->GetPopupMenuOffset();
    if (m_pWndParent->GetExStyle() & WS_EX_LAYOUTRTL) {
      point = CPoint(barWindow.left - offset, top.y);
      direction = CPlxPopupMenu::DROP_DIRECTION_LEFT;
    } else {
      point = CPoint(barWindow.right + offset, top.y);
      direction = CPlxPopupMenu::DROP_DIRECTION_RIGHT;
    }
  } else {
    if (pWnd != nullptr) pWnd->ClientToScreen(&rect);
    // A menu bar that is neither at the top nor at the bottom stands upright, so its menus open to
    // the side.
    if (menuBar != nullptr && (menuBar->GetBarStyle() & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) == 0) {
      point = CPoint(rect.right, rect.top);
      direction = CPlxPopupMenu::DROP_DIRECTION_RIGHT;
    } else if (m_bOpenToRight) {
      point = CPoint(rect.right - 1, rect.top);
    } else if (m_pPopupMenu->m_bRightAlign) {
      point = CPoint(rect.right - 1, rect.bottom - 1);
    } else {
      // One pixel up, so that the popup overlaps the button's lower edge: a button from 20 to 80
      // that ends at 40 gives the point 20, 39.
      point = CPoint(rect.left, rect.bottom - 1);
    }
  }

  CPlxPopupMenu* const popup = m_pPopupMenu;
  popup->m_pParentBtn = this;
  popup->m_nDropDirection = direction;
  // A popup that fails has deleted itself (a failed creation ends as a destroyed window does), and
  // one may close before Create returns; either way it is not read again. A popup clears
  // m_pPopupMenu as its window goes, so a changed pointer means it is gone.
  if (!popup->Create(pWnd, point.x, point.y, hMenu, FALSE, FALSE)) {
    if (hMenu != nullptr) ::DestroyMenu(hMenu);
    m_pPopupMenu = nullptr;
    return FALSE;
  }
  if (m_pPopupMenu != popup) return FALSE;
  // The item's own message window comes first. Otherwise the popup takes over that of the popup it
  // opens from, so nested menus all report to the same window.
  if (m_pWndMessage != nullptr) {
    popup->m_pMessageWnd = m_pWndMessage;
  } else if (pWnd != nullptr) {
    auto* parentPopup = dynamic_cast<CPlxPopupMenu*>(pWnd->GetParent());
    if (parentPopup != nullptr && parentPopup->m_pMessageWnd != nullptr)
      popup->m_pMessageWnd = parentPopup->m_pMessageWnd;
  }
  return TRUE;
}

CPlxPopupMenu* CPlxToolbarMenuButton::CreatePopupMenu() {
  // Only the object is made here; OpenPopupMenu creates its window afterwards.
  return new CPlxPopupMenu;
}

BOOL CPlxToolbarMenuButton::IsDroppedDown() const {
  // This relies on the pointer being cleared as soon as the popup goes, which the popup does when
  // its window ends.
  return m_pPopupMenu != nullptr;
}

void CPlxToolbarMenuButton::OnCancelMode() {
  if (m_pPopupMenu != nullptr && ::IsWindow(m_pPopupMenu->GetSafeHwnd())) {
    // A popup in the middle of a command is left alone, and so are m_pPopupMenu and
    // m_bClosePending.
    if (m_pPopupMenu->InCommand()) return;
    m_pPopupMenu->CancelSubMenus();
    // The items are saved while the popup still exists; after CloseMenu it may be gone.
    m_pPopupMenu->SaveToParentItems();
    m_pPopupMenu->m_bCloseParentOnDestroy = FALSE;
    m_pPopupMenu->CloseMenu(FALSE);
  }
  // Also reached when the popup's window no longer exists, so a leftover pointer does not keep the
  // item dropped down.
  m_pPopupMenu = nullptr;
  if (m_pWndParent != nullptr && ::IsWindow(m_pWndParent->GetSafeHwnd()))
    RedrawWithShadow(RDW_INVALIDATE | RDW_UPDATENOW);
  m_bClosePending = FALSE;
}

// Closes the item's menu before the item is dragged, and never forbids the drag. The popup itself
// clears m_pPopupMenu as its window goes.
BOOL CPlxToolbarMenuButton::OnBeforeDrag() const {
  if (m_pPopupMenu != nullptr && ::IsWindow(m_pPopupMenu->GetSafeHwnd())) {
    m_pPopupMenu->CancelSubMenus();
    m_pPopupMenu->SendMessage(WM_CLOSE);
  }
  return TRUE;
}

void CPlxToolbarMenuButton::OnAfterAltDrop() {
  if (m_pWndParent == nullptr) return;
  // An item on an ordinary bar has no popup above it and needs no saving. Within nested menus the
  // outermost popup is the one told to save.
  auto* popup = dynamic_cast<CPlxPopupMenu*>(m_pWndParent->GetParent());
  if (popup == nullptr) return;
  while (popup->GetParentPopupMenu() != nullptr) popup = popup->GetParentPopupMenu();
  popup->SaveToParentItems();
}

void CPlxToolbarMenuButton::SetRadio() {
  m_bRadio = TRUE;
  // The flag holds even without a window; only the repainting of the image area needs one.
  if (m_pWndParent == nullptr || m_pWndParent->GetSafeHwnd() == nullptr) return;
  CRect rectImage;
  GetImageRect(rectImage);
  m_pWndParent->InvalidateRect(rectImage);
  m_pWndParent->UpdateWindow();
}

void CPlxToolbarMenuButton::ResetImageToDefault() {
  CPlxToolbarButton::ResetImageToDefault();
  for (POSITION pos = m_lstSubItems.GetHeadPosition(); pos != nullptr;)
    static_cast<CPlxToolbarButton*>(m_lstSubItems.GetNext(pos))->ResetImageToDefault();
}

CSize CPlxToolbarMenuButton::OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) {
  m_bHorzLayout = bHorz;
  if (!IsVisible()) return CSize(0, 0);
  int arrow = 0;
  if (m_bArrowPart || m_bMenuItem) {
    if (m_bMenuItem) {
      arrow = bHorz ? g_plxGlobalData.nTextWidthHorz : g_plxGlobalData.nTextHeightHorz;
    } else {
      const CSize glyph = CPlxMenuGlyphs::GetSize();
      // The glyph's width, or its height on a vertical bar, doubled for large icons. After the 2
      // taken off below, a glyph of 7 adds 5, or 12 with large icons.
      arrow = bHorz ? glyph.cx : glyph.cy;
      if (CPlxToolBar::IsLargeIcons()) arrow *= 2;
    }
    arrow -= 2;
  }
  if (m_bMenuItem && g_pKeyboardManager != nullptr &&
      (m_nID < kSystemCommandFirst || m_nID > kSystemCommandLast)) {
    // The shortcut from the last call is cut off before a new one is added, or each measuring
    // would append another: "Open\tCtrl+O" becomes "Open" and then "Open\tCtrl+O" again.
    const int tab = m_strText.Find('\t');
    if (tab >= 0) m_strText = m_strText.Left(tab);
    CString shortcut;
    CFrameWnd* frame = ShortcutFrame(m_pWndParent);
    BOOL found =
        frame != nullptr && CPlxKeyboardManager::FindDefaultAccelerator(m_nID, shortcut, frame, TRUE);
    // In an MDI program the active child frame may have accelerators of its own, so it is asked
    // when the main frame has none for this command.
    if (!found && frame != nullptr && frame->GetActiveFrame() != nullptr)
      found = CPlxKeyboardManager::FindDefaultAccelerator(m_nID, shortcut, frame->GetActiveFrame(), FALSE);
    if (found) m_strText += "\t" + shortcut;
  }
  // Measured only now, so that the width includes the shortcut text.
  CSize size = CPlxToolbarButton::OnCalculateSize(pDC, sizeDefault, bHorz);
  (bHorz ? size.cx : size.cy) += arrow;
  // Room for the image column: a text of 80, an arrow part of 8 and a default width of 23 give 80
  // + 8 + 23 + 6 = 117.
  if (m_bMenuItem) size.cx += sizeDefault.cx + 6;
  // Rows of a popup all get the same height, whatever was calculated above.
  if (auto* popupBar = dynamic_cast<CPlxPopupMenuBar*>(m_pWndParent)) size.cy = popupBar->GetRowHeight();
  if (!m_bMenuItem) (bHorz ? size.cx : size.cy) += 2 * CPlxVisualManager::GetInstance()->GetMenuImageMargin();
  return size;
}

void CPlxToolbarMenuButton::OnDraw(CDC* pDC, const CRect& rect, CPlxButtonImages* pImages, BOOL bHorz,
                                   BOOL bCustomizeMode, BOOL bHighlight, BOOL bDrawBorder,
                                   BOOL bGrayDisabledButtons) {
  // OnClick tests this rectangle, so one left from an earlier drawing must not survive.
  m_rectArrow.SetRectEmpty();
  if (m_bMenuItem) {
    DrawMenuItem(pDC, rect, pImages, bCustomizeMode, bHighlight, bGrayDisabledButtons);
    return;
  }
  CPlxVisualManager* manager = CPlxVisualManager::GetInstance();
  const BOOL flat = manager->m_bFlatMenuButtons;
  const BOOL dropped = IsDroppedDown();
  FillInterior(pDC, rect, bHighlight || dropped);

  CSize sizeArrow = CPlxMenuGlyphs::GetSize();
  if (CPlxToolBar::IsLargeIcons()) sizeArrow = CSize(sizeArrow.cx * 2, sizeArrow.cy * 2);
  CRect content = rect;
  const CSize extra = manager->GetButtonExtraBorder();
  if (m_bExtraSize) {
    CRect work = rect;
    work.DeflateRect(1 + extra.cx / 2, 1 + extra.cy / 2);
    m_rectArrow = work;
  } else {
    m_rectArrow = rect;
  }
  const int margin = manager->GetMenuImageMargin();
  if (bHorz)
    content.DeflateRect(margin, 0);
  else
    content.DeflateRect(0, margin);

  if (m_bArrowPart) {
    if (bHorz) {
      // Takes the arrow's width from the image and text. If content ends at 97 in a button ending
      // at 100, a glyph of 5 without extra size moves the end to 92, and the arrow part runs from
      // 93 to 100, margin included.
      content.right -= (m_bExtraSize ? extra.cx : 0) + sizeArrow.cx;
      m_rectArrow.left = content.right + 1;
      if (m_bExtraSize && extra.cx != 0) m_rectArrow.OffsetRect(1 - extra.cx / 2, 1 - extra.cy / 2);
    } else {
      content.bottom -= sizeArrow.cy + 1;
      m_rectArrow.top = content.bottom;
    }
  }

  // The style bits are changed only to steer the drawing below and are put back at the end; a
  // return added in between would leave the button with the changed style.
  const UINT styleWas = m_nStyle;
  // The menu was opened by the arrow of a two-part button, so only the arrow looks pressed. In
  // other cases an open menu presses the whole button, unless the visual manager wants flat
  // buttons.
  const BOOL splitOnArrow = m_bClickedOnArrow && HasRealCommand() && !m_bOpenMenuOnClick;
  if (flat)
    m_nStyle &= ~(TBBS_CHECKED | TBBS_PRESSED);
  else if (splitOnArrow)
    m_nStyle &= ~TBBS_PRESSED;
  else if (dropped)
    m_nStyle |= TBBS_PRESSED;

  const BOOL fillWas = m_bDisableFill;
  // The whole rectangle has been filled already; a second fill by the base class would cover only
  // the content and not the arrow part.
  m_bDisableFill = TRUE;
  CPlxToolbarButton::OnDraw(pDC, content, pImages, bHorz, bCustomizeMode, bHighlight, bDrawBorder,
                            bGrayDisabledButtons);
  m_bDisableFill = fillWas;
  const UINT style = m_nStyle;

  if (m_bArrowPart) {
    // The arrow moves by a pixel with a pressed button, as if pushed in.
    if ((style & (TBBS_CHECKED | TBBS_PRESSED)) && !flat) m_rectArrow.OffsetRect(1, 1);
    if ((bHighlight || (style & TBBS_PRESSED) || dropped) && HasRealCommand() && !m_bOpenMenuOnClick &&
        !m_bClickedOnArrow) {
      CRect strip = m_rectArrow;
      if (bHorz)
        strip.right = strip.left + 2;
      else
        strip.bottom = strip.top + 2;
      const BOOL down = bHighlight || (style & (TBBS_CHECKED | TBBS_PRESSED));
      manager->OnDrawMenuButtonBorder(pDC, this, strip, down ? PlxButtonPressed : PlxButtonNormal, bHorz);
    }
    const BOOL disabled = bCustomizeMode ? !IsEditable() : (style & TBBS_DISABLED) != 0;
    // Cells 0 and 1 point down, 2 and 3 sideways.
    int glyph = (bHorz && !m_bOpenMenuOnClick) ? 0 : 2;
    // Each direction's disabled cell follows its normal one: 0 becomes 1, and 2 becomes 3.
    if (disabled) ++glyph;
    CPlxMenuGlyphs::Draw(pDC, glyph, m_rectArrow, sizeArrow);
  }

  // While customizing no state borders are drawn here. Otherwise a pressed, checked or open button
  // gets the pressed border, and the highlight is left to buttons that are neither disabled nor
  // indeterminate.
  if (!bCustomizeMode) {
    if ((style & (TBBS_CHECKED | TBBS_PRESSED)) || dropped) {
      if (!flat && splitOnArrow) {
        CRect wide = content;
        wide.InflateRect(1, 1);
        manager->OnDrawButtonBorder(pDC, this, wide, PlxButtonHighlighted);
        manager->OnDrawButtonBorder(pDC, this, m_rectArrow, PlxButtonPressed);
      } else {
        manager->OnDrawButtonBorder(pDC, this, rect, PlxButtonPressed);
      }
    } else if (bHighlight && !(style & (TBBS_CHECKED | TBBS_DISABLED | TBBS_INDETERMINATE))) {
      manager->OnDrawButtonBorder(pDC, this, rect, PlxButtonHighlighted);
    }
  }
  m_nStyle = styleWas;
}

int CPlxToolbarMenuButton::OnDrawOnCustomizeList(CDC* pDC, const CRect& rect, BOOL bSelected) {
  const int width = CPlxToolbarButton::OnDrawOnCustomizeList(pDC, rect, bSelected);
  if (m_nID == 0 || !m_lstSubItems.IsEmpty()) {
    const CSize glyph = CPlxMenuGlyphs::GetSize();
    CRect column = rect;
    column.left = column.right - glyph.cx;
    CPlxMenuGlyphs::Draw(pDC, CPlxMenuGlyphs::IdArowRight, column);  // a sub-menu opens to the right
    // With the row ending at 200 and a glyph 5 wide, the arrow column starts at 195 and the line
    // lies between 192 and 194, one pixel dark and one light.
    CRect separator(column.left - 3, rect.top + 2, column.left - 1, rect.bottom - 2);
    pDC->Draw3dRect(separator, g_plxGlobalData.clrBtnShadow, g_plxGlobalData.clrBtnHilite);
  }
  (void)width;
  return rect.Width();
}
