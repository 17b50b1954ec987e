// The popup menu bar: filling from a native menu with the recently-used filter, the export back,
// the vertical multi-column size and layout, running a chosen command, the customize marks, and
// the show-all item.
#include "toolkit/bars/PlxPopupMenuBar.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/comctl/Tooltip.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/WndMessageMap.h"
#include "platform/user/Accel.h"
#include "platform/user/Input.h"
#include "platform/user/Menu.h"
#include "toolkit/bars/PlxCommandManager.h"
#include "toolkit/bars/PlxContextMenuManager.h"
#include "toolkit/bars/PlxCustomizeButton.h"
#include "toolkit/bars/PlxFrameHooks.h"
#include "toolkit/bars/PlxTearOffIdPool.h"
#include "toolkit/core/PlxGlobalData.h"
#include "toolkit/core/PlxKeyboardManager.h"
#include "toolkit/core/PlxRegistry.h"
#include "toolkit/core/PlxUserTools.h"
#include "toolkit/core/PlxVisualManager.h"

// Turns a Win32 menu into toolbar buttons, arranges them in columns and carries a chosen item
// through to its command. ImportFromMenu fills the button list. CalcSize then measures it and
// records the right edge of each column in m_arColumns, and AdjustLocations reads those edges, so
// measuring has to come before placing. A click passes from OnSendCommand to InvokeMenuCommand,
// which finds a taker for the command and then destroys the popup. Importing also notes what it
// left out, in m_bAllCommandsShown and the hidden mnemonics, and the show-all button asks the
// popup to bring those items back.
IMPLEMENT_SERIAL(CPlxPopupMenuBar, CPlxToolBar, 1)
IMPLEMENT_DYNCREATE(CPlxShowAllButton, CPlxToolbarMenuButton)

int CPlxPopupMenuBar::m_nMenuShowDelay = -1;
// Static, so one value serves every popup bar. InvokeMenuCommand writes it after a command, with
// -1 when the chosen button no longer exists.
int CPlxPopupMenuBar::m_iLastCommandIndex = -1;
BOOL CPlxPopupMenuBar::m_bHighlightDisabledItems = FALSE;

namespace {

// CalcSize adds this height and AdjustLocations places separators with it. Both must use the same
// value, or the rows would not fill the measured window.
constexpr int kSeparatorHeight = 8;
constexpr UINT kCmdImageAndText = 16915;
constexpr UINT kCmdText = 16916;
constexpr UINT kCmdResetImage = 16914;
constexpr UINT kShowAllTipId = 16025;  // "Expand (%s)": the shortcut of Ctrl+Down

// Both ends of the range belong to it. Without a tools manager no command counts as a user tool.
BOOL IsUserTool(UINT uiCmd) {
  return g_pUserToolsManager != nullptr && uiCmd >= g_pUserToolsManager->GetFirstCmd() &&
         uiCmd <= g_pUserToolsManager->GetLastCmd();
}

}  // namespace

BEGIN_MESSAGE_MAP(CPlxPopupMenuBar, CPlxToolBar)
ON_WM_NCPAINT()
ON_WM_NCCALCSIZE()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDBLCLK()
ON_WM_CREATE()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_COMMAND(kCmdText, OnToolbarText)
ON_COMMAND(kCmdImageAndText, OnToolbarImageAndText)
END_MESSAGE_MAP()

CPlxPopupMenuBar::CPlxPopupMenuBar() {
  m_bMenuMode = TRUE;
  m_pRelatedToolbar = nullptr;
  m_bDisableImageStrip = FALSE;
  m_uiDefaultItem = 0;
  m_pDelayedOpenItem = nullptr;
  m_pDelayedCloseItem = nullptr;
  m_bNoButtonDownYet = TRUE;
  m_bIgnoreFirstMouseMove = TRUE;
  m_iOffset = 0;
  m_nSepIndentLeft = 0;
  m_nSepIndentRight = 0;
  // Stays TRUE until ImportFromMenu leaves out an item as rarely used.
  m_bAllCommandsShown = TRUE;
  // Zero or less means no limit, since CalcSize applies the width only when it is above 0.
  m_nMaxWidth = -1;
  m_bInCommand = FALSE;
  m_bTrackMode = FALSE;
  m_bAllowButtonUp = TRUE;
}

CPlxPopupMenuBar::~CPlxPopupMenuBar() = default;

// The popup is the parent window, so there is none before this bar has a window of its own.
// Callers have to cope with null.
CPlxPopupMenu* CPlxPopupMenuBar::GetPopupMenu() const {
  return GetSafeHwnd() != nullptr ? dynamic_cast<CPlxPopupMenu*>(GetParent()) : nullptr;
}

// Tries the popup's own frame first, then the global top-level frame, then the frame found from
// this window. The result can be null, and ImportFromMenu then falls back to the main window.
CFrameWnd* CPlxPopupMenuBar::TopFrame() const {
  if (CPlxPopupMenu* popup = GetPopupMenu(); popup != nullptr) return popup->GetTopLevelFrame();
  if (g_pTopLevelFrame != nullptr) return g_pTopLevelFrame;
  return GetSafeHwnd() != nullptr ? PlxGetToolkitFrame(this).GetFrame() : nullptr;
}

void CPlxPopupMenuBar::ReadMenuShowDelay() {
  // The default is set before the registry is touched, so either early return leaves 500 ms in
  // force.
  m_nMenuShowDelay = 500;
  CPlxRegistry reg(FALSE, TRUE);
  if (!reg.Open("Control Panel\\Desktop")) return;
  CString value;
  if (!reg.ReadString("MenuShowDelay", value)) return;
  // The cast to unsigned lets one test bound both ends: "400" stays 400, while "-1" wraps to a
  // huge number and is cut to 5000.
  const UINT delay = static_cast<UINT>(atol(value));
  m_nMenuShowDelay = delay > 5000 ? 5000 : static_cast<int>(delay);
}

int CPlxPopupMenuBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CPlxToolBar::OnCreate(lpCreateStruct) == -1) return -1;
  // Negative marks the shared delay as not yet read. ReadMenuShowDelay leaves 0 to 5000, so later
  // bars skip the registry as long as the value stays in that range.
  if (m_nMenuShowDelay < 0) ReadMenuShowDelay();
  return 0;
}

// A related toolbar lends its image size only while it is locked. CalcSize and AdjustLocations
// both start from this size, so their row heights agree.
CSize CPlxPopupMenuBar::GetCurrentMenuImageSize() const {
  if (m_pRelatedToolbar != nullptr && m_pRelatedToolbar->IsLocked()) return m_pRelatedToolbar->GetImageSize();
  return GetMenuImageSize();
}

// A result of 0 covers two cases: no hidden command has the letter, or several share it and
// ImportFromMenu stored 0 for it.
UINT CPlxPopupMenuBar::GetHiddenMnemonic(UINT uiChar) const {
  UINT id = 0;
  return m_mapHiddenMnemonics.Lookup(uiChar, id) ? id : 0;
}

// ---- filling ----

BOOL CPlxPopupMenuBar::ImportFromMenu(HMENU hMenu, BOOL bShowAllCommands) {
  // The old contents go before the handle is checked, so a failed import leaves an empty bar and
  // not the previous menu.
  RemoveAllButtons();
  m_bAllCommandsShown = TRUE;
  m_mapHiddenMnemonics.RemoveAll();
  if (hMenu == nullptr || !::IsMenu(hMenu)) return FALSE;

  CWnd* frame = TopFrame();
  if (frame == nullptr) frame = AfxGetMainWnd();
  // A popup with a message window of its own has that window prepare the menu, in place of the
  // frame found above.
  if (CPlxPopupMenu* popup = GetPopupMenu(); popup != nullptr && popup->m_pMessageWnd != nullptr)
    frame = popup->m_pMessageWnd;
  if (frame != nullptr && frame->GetSafeHwnd() != nullptr)
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), MAKELPARAM(m_iOffset, 0));

  // Any one of these conditions turns the filter off. Too few usage statistics is one of them,
  // since rarity could not yet be judged.
  const BOOL showAll = m_bTrackMode || bShowAllCommands || CPlxMenuBar::m_bShowAllCommands ||
                       !CPlxMenuBar::m_bRecentlyUsedMenus || !m_commandUsage.HasEnoughStatistics();
  // Counted only after WM_INITMENUPOPUP was sent, because its handler may add, remove or grey
  // items.
  const int count = ::GetMenuItemCount(hMenu);
  BOOL previousSeparator = FALSE;
  BOOL added = FALSE;
  for (int i = 0; i < count; ++i) {
    // The first call only asks for the length, which leaves out the terminator. The buffer is
    // twice that plus 2, so a 3-character text gets 8 bytes, and an empty or failed one still gets
    // a valid empty string.
    const int length = ::GetMenuString(hMenu, i, nullptr, 0, MF_BYPOSITION);
    std::vector<char> buffer(2 * std::max(length, 0) + 2, '\0');
    ::GetMenuString(hMenu, i, buffer.data(), static_cast<int>(buffer.size()), MF_BYPOSITION);
    CString text = buffer.data();
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_TYPE | MIIM_STATE | MIIM_SUBMENU;
    ::GetMenuItemInfo(hMenu, i, TRUE, &info);
    const UINT state = ::GetMenuState(hMenu, i, MF_BYPOSITION);

    if (info.fType & MFT_SEPARATOR) {
      // A separator is kept only between items. Separator, A, separator, separator, B, separator
      // comes out as A, separator, B: the first has nothing before it, the third repeats the
      // second, and the last ends the menu.
      if (!previousSeparator && added && i != count - 1) {
        InsertSeparator();
        previousSeparator = TRUE;
      }
      continue;
    }
    UINT id = info.wID;
    UINT tearOff = 0;
    if (info.hSubMenu != nullptr) {
      // An item that opens a submenu has no command, so -1 replaces its ID. OnSendCommand,
      // ExportToPlainMenu and OnLButtonDblClk recognise it by that value.
      id = (UINT)-1;
      if (g_pTearOffIdPool != nullptr) tearOff = CPlxTearOffIdPool::ParseTearOffId(text);
    }
    if (showAll || !IsCommandRarelyUsed(id)) {
      CPlxToolbarMenuButton item(id, info.hSubMenu, -1, text);
      item.m_bText = TRUE;
      item.m_bImage = FALSE;
      // Set before InsertButton, so the inserted button already carries the flag for a command
      // that has no image registered.
      if (GetCommandManager()->GetCmdImage(id, FALSE) < 0) item.m_bUserImage = TRUE;
      const int index = InsertButton(item);
      // A refused button changes neither previousSeparator nor added, so the separator rule
      // behaves as if the item were not there.
      if (index < 0) continue;
      // The remaining flags go on the button held by the bar, fetched by index, and not on the
      // local item. The unchecked cast below relies on a menu button having been inserted just
      // above.
      CPlxToolbarButton* inserted = GetButton(index);
      auto* menuItem = static_cast<CPlxToolbarMenuButton*>(inserted);
      if (menuItem->GetImage() >= 0) menuItem->m_bImage = TRUE;
      // User tools ignore the native grey state and stay enabled.
      if (!IsUserTool(id) && (state & (MF_GRAYED | MF_DISABLED))) menuItem->m_nStyle |= TBBS_DISABLED;
      menuItem->SetTearOff(tearOff);
      if (state & MF_CHECKED) menuItem->m_nStyle |= TBBS_CHECKED;
      // Starts a new column in CalcSize and AdjustLocations, and turns back into MF_MENUBREAK on
      // export.
      if (info.fType & MFT_MENUBREAK) menuItem->m_nStyle |= PLX_TBBS_BREAK;
      previousSeparator = FALSE;
      added = TRUE;
    } else {
      m_bAllCommandsShown = FALSE;
      // Forbidden commands still count as left out, but their letters are not recorded, so a key
      // press cannot find them through GetHiddenMnemonic.
      if (m_lstForbiddenCommands.Find(id) == nullptr) {
        const int amp = text.Find('&');
        if (amp >= 0 && amp + 1 < text.GetLength()) {
          // The letter is stored in upper case: "&Open" gives 'O'. The cast to unsigned char is
          // needed because toupper is undefined for negative values, which plain char can hold.
          const UINT key = static_cast<UINT>(toupper(static_cast<unsigned char>(text[amp + 1])));
          // Two hidden commands with one letter: the letter runs neither (0), rather than one
          // the user cannot see by chance.
          UINT known = 0;
          // A clash lasts. If 101 and 102 both use 'O', the second stores 0, and a later 103 finds
          // 0, which differs from its own ID, and stores 0 again.
          m_mapHiddenMnemonics.SetAt(key, m_mapHiddenMnemonics.Lookup(key, known) && known != id ? 0 : id);
        }
      }
    }
  }
  // A trailing separator left by hidden items goes too.
  const int total = GetCount();
  // One removal is enough, as the loop never places two separators in a row.
  if (total > 0 && (GetButton(total - 1)->m_nStyle & TBBS_SEPARATOR)) RemoveButton(total - 1);
  // Asks for the ID and not the position, and lets a disabled item count as the default.
  m_uiDefaultItem = ::GetMenuDefaultItem(hMenu, FALSE, GMDI_USEDISABLED);
  return TRUE;
}

// The caller owns the returned menu and has to destroy it. Submenus attached with MF_POPUP are
// destroyed along with it.
HMENU CPlxPopupMenuBar::ExportToPlainMenu() const {
  HMENU menu = ::CreatePopupMenu();
  if (menu == nullptr) return nullptr;
  for (int i = 0; i < GetCount(); ++i) {
    CPlxToolbarButton* button = GetButton(i);
    if (button->m_nStyle & TBBS_SEPARATOR) {
      ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    auto* item = dynamic_cast<CPlxToolbarMenuButton*>(button);
    // Only menu buttons have a native form. The show-all item is left out because it belongs to
    // the bar's display and is not a command of the menu.
    if (item == nullptr || item->IsKindOf(RUNTIME_CLASS(CPlxShowAllButton))) continue;
    // When ExportToMenu yields nothing, the item is still written, as a plain entry with its own
    // ID.
    HMENU sub = item->m_nID == (UINT)-1 || !item->GetSubItems().IsEmpty() ? item->ExportToMenu() : nullptr;
    if (sub != nullptr) {
      CString text = item->m_strText;
      // The tear-off ID travels inside the caption, where ImportFromMenu parses it, so it has to
      // be written back into the text here.
      if (g_pTearOffIdPool != nullptr && item->GetTearOffID() != 0)
        CPlxTearOffIdPool::BuildTearOffText(item->GetTearOffID(), text);
      UINT flags = MF_POPUP;
      if (item->m_nStyle & PLX_TBBS_BREAK) flags |= MF_MENUBREAK;
      ::AppendMenu(menu, flags, reinterpret_cast<UINT_PTR>(sub), text);
    } else {
      // The column break goes back too, so that a menu survives the round trip as it came.
      ::AppendMenu(menu, MF_STRING | ((item->m_nStyle & PLX_TBBS_BREAK) ? MF_MENUBREAK : 0), item->m_nID,
                   item->m_strText);
    }
  }
  ::SetMenuDefaultItem(menu, m_uiDefaultItem, FALSE);
  return menu;
}

// ---- size and layout ----

CSize CPlxPopupMenuBar::CalcSize(BOOL) {
  // An empty bar gets a fixed size, since the sums below would give only 2 by 2.
  if (m_lstButtons.IsEmpty()) return CSize(52, 22);
  // Without a window the screen DC is used, so the size can be asked for before the bar is
  // created.
  CClientDC dc(GetSafeHwnd() != nullptr ? this : nullptr);
  CFont* oldFont = dc.SelectObject(&g_plxGlobalData.fontRegular);
  const CSize image = GetCurrentMenuImageSize();
  // AdjustLocations builds the same default size. Change both together, or the rows will not match
  // the measured height.
  CSize def(image.cx + 2, image.cy + 2);
  def.cy = std::max<LONG>(def.cy, g_plxGlobalData.nTextHeightHorz);
  m_arColumns.RemoveAll();
  int columnWidth = 0, columnHeight = 0, maxHeight = 0, right = 0;
  for (int i = 0; i < GetCount(); ++i) {
    CPlxToolbarButton* button = GetButton(i);
    const BOOL isDefault = m_uiDefaultItem != 0 && button->m_nID == m_uiDefaultItem;
    // The default item is drawn in bold, which is usually wider, so it must be measured in bold
    // too. The regular font goes back right afterwards for the next button.
    CFont* before = isDefault ? dc.SelectObject(&g_plxGlobalData.fontBold) : nullptr;
    const CSize size = button->OnCalculateSize(&dc, def, TRUE);
    if (before != nullptr) dc.SelectObject(before);
    // A break counts only once the column holds a real item. Separators add height but no width,
    // so a column of separators alone is not closed. In customize mode everything stays in one
    // column.
    if (!m_bCustomizeMode && (button->m_nStyle & PLX_TBBS_BREAK) && columnWidth > 0 && columnHeight > 0) {
      maxHeight = std::max(maxHeight, columnHeight);
      // The extra pixel separates the columns. With widths 100 and 80 the first edge is 101, and
      // the last entry, added after the loop, is 101 + 80 + 2 = 183.
      right += columnWidth + 1;
      m_arColumns.Add(static_cast<UINT>(right));
      columnWidth = columnHeight = 0;
    }
    if (button->m_nStyle & TBBS_SEPARATOR) {
      columnHeight += kSeparatorHeight;
      continue;
    }
    columnHeight += size.cy;
    int width = size.cx;
    // A tab divides the caption from its shortcut, and the 10 pixels keep the two apart. A tab in
    // first position does not count.
    if (button->m_bText && button->m_strText.Find('\t') > 0) width += 10;
    columnWidth = std::max(columnWidth, width);
    // Each item is compared with the limit on its own: at a maximum of 200, widths up to 198 fit.
    // The 10 pixels for a shortcut are not part of the comparison.
    button->m_bTextFits = m_nMaxWidth <= 0 || m_nMaxWidth - 2 >= size.cx;
  }
  maxHeight = std::max(maxHeight, columnHeight);
  int width = right + columnWidth + 2;
  if (m_nMaxWidth > 0 && m_nMaxWidth < width) width = m_nMaxWidth;
  // The last column ends at the full, possibly limited, width, so the array holds one entry per
  // column.
  m_arColumns.Add(static_cast<UINT>(width));
  dc.SelectObject(oldFont);
  // The 2 extra pixels leave room above and below, and AdjustLocations begins its rows 1 pixel
  // down.
  return CSize(width, maxHeight + 2);
}

void CPlxPopupMenuBar::AdjustLocations() {
  if (GetSafeHwnd() == nullptr) return;
  // A left indent of 0 means the glyph metrics have not been fetched yet.
  if (m_nSepIndentLeft == 0) CPlxToolbarMenuButton::GetGlyphMetrics(m_nSepIndentLeft, m_nSepIndentRight);
  CRect client;
  GetClientRect(client);
  CClientDC dc(this);
  CFont* oldFont = dc.SelectObject(&g_plxGlobalData.fontRegular);
  const CSize image = GetCurrentMenuImageSize();
  CSize def(image.cx + 2, image.cy + 2);
  def.cy = std::max<LONG>(def.cy, g_plxGlobalData.nTextHeightHorz);
  // m_iOffset counts the rows scrolled away. With a client top of 0, rows of 20 and an offset of
  // 3, this gives 0 - 60 + 1 = -59, so the first three rows lie above the visible area.
  const int yStart = client.top - GetRowHeight() * m_iOffset + 1;
  int y = yStart;
  int x = client.left;
  int column = 0;
  auto columnEnd = [&](int index) {
    // In customize mode, or before any column was measured, the one column takes the whole client
    // width.
    if (m_bCustomizeMode || m_arColumns.GetSize() == 0) return static_cast<int>(client.Width());
    // The index is held at the last entry, so more breaks than measured columns reuse the last
    // edge and do not read past the array.
    return static_cast<int>(m_arColumns[std::min<int>(index, m_arColumns.GetSize() - 1)]);
  };
  int end = columnEnd(0);
  for (int i = 0; i < GetCount(); ++i) {
    CPlxToolbarButton* button = GetButton(i);
    // A break at the very top of a column is ignored, which keeps columns from being empty. Each
    // new column restarts at yStart, so all of them scroll together.
    if (!m_bCustomizeMode && (button->m_nStyle & PLX_TBBS_BREAK) && y != yStart) {
      x = end + 1;
      end = columnEnd(++column);
      y = yStart;
    }
    CRect rect;
    if (button->m_nStyle & TBBS_SEPARATOR) {
      rect = CRect(x + m_nSepIndentLeft, y, end + client.left - m_nSepIndentRight, y + kSeparatorHeight);
    } else {
      const BOOL isDefault = m_uiDefaultItem != 0 && button->m_nID == m_uiDefaultItem;
      CFont* before = isDefault ? dc.SelectObject(&g_plxGlobalData.fontBold) : nullptr;
      // Measured with the same font and default size as in CalcSize, so the rows add up to the
      // height computed there.
      const CSize size = button->OnCalculateSize(&dc, def, TRUE);
      if (before != nullptr) dc.SelectObject(before);
      rect = CRect(x, y, end + client.left, y + size.cy);
    }
    y = rect.bottom;
    // OnMove is called only for buttons that really moved, after their new rectangle is in place.
    if (rect != button->m_rect) {
      button->m_rect = rect;
      button->OnMove();
    }
  }
  dc.SelectObject(oldFont);
  RebuildMnemonics();
  CPoint cursor;
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  // Has to follow the loop, because HitTest needs the new rectangles. If an item now lies under
  // the cursor the flag is cleared, and nothing in this method sets it again.
  if (HitTest(cursor) >= 0) m_bAllowButtonUp = FALSE;
}

// ---- separators, marks and background ----

void CPlxPopupMenuBar::DrawSeparator(CDC* pDC, const CRect& rect, BOOL) {
  CPlxVisualManager::GetInstance()->OnDrawSeparator(pDC, this, rect, FALSE);
}

// Returns the index to insert before, with GetCount() meaning at the end, and fills rectDrag with
// a 6-pixel marker. Only y decides, which fits the single column of customize mode.
int CPlxPopupMenuBar::FindDropIndex(const CPoint point, CRect& rectDrag) const {
  CRect client;
  GetClientRect(client);
  const int y = std::max<int>(point.y, 0);
  if (GetCount() == 0) {
    rectDrag = CRect(client.left, client.top, client.right, client.top + 6);
    return 0;
  }
  for (int i = 0; i < GetCount(); ++i) {
    const CRect& rect = GetButton(i)->m_rect;
    if (y < rect.top) {
      rectDrag = CRect(rect.left, rect.top - 3, rect.right, rect.top + 3);
      return i;
    }
    if (y < rect.bottom) {
      // The nearer edge wins, and a tie goes to the upper one. For a row from 20 to 40, y = 30
      // inserts before it and y = 31 after it.
      if (y - rect.top <= rect.bottom - y) {
        rectDrag = CRect(rect.left, rect.top - 3, rect.right, rect.top + 3);
        return i;
      }
      rectDrag = CRect(rect.left, rect.bottom - 3, rect.right, rect.bottom + 3);
      return i + 1;
    }
  }
  // Below the last item the marker sits just inside the bottom of the client area, so it remains
  // visible.
  rectDrag = CRect(client.left, client.bottom - 9, client.right, client.bottom - 3);
  return GetCount();
}

void CPlxPopupMenuBar::DrawDragMarker(CDC* pDC) {
  CPen* oldPen = pDC->SelectObject(&m_penDrag);
  const CRect& r = m_rectDropMark;
  // Draws a two-line bar with an upright at each end. For a height of 6 the bar takes the lines at
  // top + 2 and top + 3, the outer uprights reach 3 from the middle and the inner ones 2.
  const int middle = r.top + r.Height() / 2;
  for (int line = middle - 1; line <= middle; ++line) {
    pDC->MoveTo(r.left, line);
    pDC->LineTo(r.right, line);
  }
  const int half = r.Height() / 2;
  for (int i = 0; i < 2; ++i) {
    const int reach = half - i;
    pDC->MoveTo(r.left + i, middle - reach);
    pDC->LineTo(r.left + i, middle + reach);
    pDC->MoveTo(r.right - 1 - i, middle - reach);
    pDC->LineTo(r.right - 1 - i, middle + reach);
  }
  pDC->SelectObject(oldPen);
}

// Highlights rarely used items in a submenu. Neighbouring ones are gathered into one rectangle, so
// the visual manager paints a continuous block and not one strip per item.
void CPlxPopupMenuBar::OnFillBackground(CDC* pDC) {
  CPlxPopupMenu* popup = GetPopupMenu();
  if (m_bCustomizeMode || !CPlxMenuBar::m_bRecentlyUsedMenus || popup == nullptr || !popup->IsSubMenu())
    return;
  CRect run;
  run.SetRectEmpty();
  const CPlxToolbarButton* pendingSeparator = nullptr;
  for (int i = 0; i < GetCount(); ++i) {
    CPlxToolbarButton* button = GetButton(i);
    if (button->m_nStyle & TBBS_SEPARATOR) {
      pendingSeparator = button;
      continue;
    }
    const BOOL rare = IsCommandRarelyUsed(button->m_nID);
    if (rare) {
      CRect rect = button->m_rect;
      // A separator directly before a rare item joins its highlight. One between a rare item and a
      // following common item does not, because the run ends at the bottom of the rare item.
      if (pendingSeparator != nullptr) rect.top = pendingSeparator->m_rect.top;
      if (run.IsRectEmpty())
        run = rect;
      else
        run.bottom = rect.bottom;
    } else if (!run.IsRectEmpty()) {
      CPlxVisualManager::GetInstance()->OnHighlightRarelyUsedMenuItems(pDC, run);
      run.SetRectEmpty();
    }
    pendingSeparator = nullptr;
  }
  // A run that reaches the last item has no common item after it to trigger its painting, so it is
  // painted here.
  if (!run.IsRectEmpty()) CPlxVisualManager::GetInstance()->OnHighlightRarelyUsedMenuItems(pDC, run);
}

// ---- choosing ----

BOOL CPlxPopupMenuBar::OnSendCommand(const CPlxToolbarButton* pButton) {
  auto* button = const_cast<CPlxToolbarButton*>(pButton);
  auto* item = dynamic_cast<CPlxToolbarMenuButton*>(button);
  if (pButton->m_nStyle & TBBS_DISABLED) {
    // Only the customize item of the menu-item kinds handles a click while disabled.
    if (item != nullptr &&
        std::strcmp(item->GetRuntimeClass()->m_lpszClassName, "CPlxCustomizeMenuButton") == 0) {
      item->OnClickMenuItem();
      return TRUE;
    }
    return FALSE;
  }
  // The title of a submenu has no command to run.
  if (pButton->m_nID == (UINT)-1) return FALSE;
  if (item != nullptr) {
    if (item->IsDroppedDown()) return FALSE;
    // Comes before the general path because InvokeMenuCommand would close the popup, while this
    // item has to act on the open one.
    if (item->IsKindOf(RUNTIME_CLASS(CPlxShowAllButton))) {
      item->OnClick(this, FALSE);
      return TRUE;
    }
    // An item that deals with the click itself ends the matter here, and no command is sent.
    if (item->OnClickMenuItem()) return TRUE;
  }
  InvokeMenuCommand(pButton->m_nID, pButton);
  return TRUE;
}

// Marks this bar and the bars of all its parent popups, but no popup opened below it.
// InvokeMenuCommand sets the flag around the command and clears it again.
void CPlxPopupMenuBar::SetInCommand(BOOL bInCommand) {
  m_bInCommand = bInCommand;
  CPlxPopupMenu* popup = GetPopupMenu();
  for (CPlxPopupMenu* parent = popup != nullptr ? popup->GetParentPopupMenu() : nullptr; parent != nullptr;
       parent = parent->GetParentPopupMenu())
    parent->GetMenuBar()->m_bInCommand = bInCommand;
}

void CPlxPopupMenuBar::InvokeMenuCommand(UINT uiCmdId, const CPlxToolbarButton* pMenuItem) {
  CPlxPopupMenu* popup = GetPopupMenu();
  CWnd* status = popup != nullptr && popup->m_pMessageWnd != nullptr ? popup->m_pMessageWnd : GetBarOwner();
  if (status != nullptr && status->GetSafeHwnd() != nullptr)
    status->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);

  CPlxPopupMenu* top = popup;
  while (top != nullptr && top->GetParentPopupMenu() != nullptr) top = top->GetParentPopupMenu();
  CPlxToolBar* origin = top != nullptr ? top->GetParentToolBar() : nullptr;
  // The bar the menus were opened from is deactivated before the command runs, not after.
  if (origin != nullptr && origin->GetSafeHwnd() != nullptr) origin->Deactivate();

  // A tool or the chevron's command may close the window this menu belongs to, and the menu with it.
  const CPlxHandlerWatch watch(this, pMenuItem);
  // An ID of 0 runs nothing, but the popup is still closed below.
  if (uiCmdId != 0) {
    SetInCommand(TRUE);
    PlayMenuSound(1);
    // In track mode the choice is only recorded in the context menu manager. Nothing is posted,
    // and the usage count does not change.
    if (m_bTrackMode) {
      if (g_pContextMenuManager != nullptr) g_pContextMenuManager->m_nLastCommand = uiCmdId;
    } else {
      auto* chevron = top != nullptr ? dynamic_cast<CCustomizeButton*>(top->GetParentButton()) : nullptr;
      // The takers are tried in order and the first to accept ends the search: the chevron button,
      // the popup's PostCommand, a user tool, then the owner window.
      const BOOL chevronTakes = chevron != nullptr && chevron->InvokeCommand(this, pMenuItem);
      if (!chevronTakes) {
        // Feeds the statistics behind the recently-used filter. A command taken by the chevron is
        // not counted here.
        m_commandUsage.AddCmd(uiCmdId);
        if (popup == nullptr || !popup->PostCommand(uiCmdId)) {
          if (g_pUserToolsManager == nullptr || g_pUserToolsManager->FindTool(uiCmdId) == nullptr ||
              !g_pUserToolsManager->InvokeTool(uiCmdId)) {
            // The last resort posts the command and does not send it, so its handler runs from the
            // message loop once this method has finished closing the menu.
            CWnd* owner = GetOwner();
            if (owner == nullptr) owner = GetParent();
            if (owner != nullptr && owner->GetSafeHwnd() != nullptr)
              owner->PostMessage(WM_COMMAND, uiCmdId, 0);
          }
        }
      }
    }
  }
  // If the command destroyed this bar, no member may be touched any more, not even to reset the
  // in-command flag.
  if (!watch.BarAlive()) return;
  // The button can be gone while the bar survives, so the pointer is looked up only if the watch
  // still finds it alive.
  m_iLastCommandIndex = watch.ButtonAlive() ? ButtonToIndex(pMenuItem) : -1;
  SetInCommand(FALSE);
  // Comes last, because destroying the popup also destroys this child window.
  if (popup != nullptr && popup->GetSafeHwnd() != nullptr) popup->DestroyWindow();
}

void CPlxPopupMenuBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CPlxToolbarButton* button = GetButton(HitTest(point));
  // A double click on a submenu title goes straight to the control bar's handler, bypassing the
  // toolbar's own.
  if (button != nullptr && button->m_nID == (UINT)-1) {
    CControlBar::OnLButtonDblClk(nFlags, point);
    return;
  }
  CPlxToolBar::OnLButtonDblClk(nFlags, point);
}

// ---- other overrides ----

LRESULT CPlxPopupMenuBar::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  // A tracked menu gets no idle updates, so its items keep the grey and check states read during
  // import.
  if (m_bTrackMode) return 0;
  CWnd* owner = GetOwner();
  if (!IsWindowVisible() || (owner != nullptr && !owner->IsWindowVisible())) return 0;
  CWnd* target = GetCommandTarget();
  auto* frame = dynamic_cast<CFrameWnd*>(target);
  // The update runs against the parent frame when the target is no frame, but whether to grey
  // items is decided below from the target itself.
  if (frame == nullptr) frame = AfxGetParentFrame(this);
  // Items without a handler are greyed for a frame only. A popup that sends its commands to a
  // window of its own routes them there: when that window is a dialog (no frame), its commands
  // stay enabled, or a click on them would run nothing.
  BOOL disableIfNoHandler = dynamic_cast<CFrameWnd*>(target) != nullptr;
  if (auto* popup = dynamic_cast<CPlxPopupMenu*>(target); popup != nullptr && popup->m_pMessageWnd != nullptr)
    disableIfNoHandler = dynamic_cast<CFrameWnd*>(popup->m_pMessageWnd) != nullptr;
  if (frame != nullptr) OnUpdateCmdUI(frame, disableIfNoHandler);
  return 0;
}

void CPlxPopupMenuBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CPlxToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
}

CWnd* CPlxPopupMenuBar::GetCommandTarget() const {
  if (m_bTrackMode) return nullptr;
  CPlxPopupMenu* popup = GetPopupMenu();
  // The popup is returned, not its message window. OnIdleUpdateCmdUI relies on this to look at
  // that window's type.
  if (popup != nullptr && popup->m_pMessageWnd != nullptr) return popup;
  CWnd* target = GetOwner();
  if (target == nullptr) target = GetParent();
  if (target == nullptr || target->GetSafeHwnd() == nullptr ||
      (m_bRouteToFrame && dynamic_cast<CFrameWnd*>(target) == nullptr) ||
      dynamic_cast<CPlxPopupMenu*>(target) != nullptr) {
    // Climbs past frames that are popups themselves, so a nested menu reaches the real frame. If
    // none is found, the target stays as it was and may be null.
    CFrameWnd* frame = AfxGetParentFrame(this);
    while (frame != nullptr && dynamic_cast<CPlxPopupMenu*>(frame) != nullptr)
      frame = AfxGetParentFrame(frame);
    if (frame != nullptr) target = frame;
  }
  return target;
}

void CPlxPopupMenuBar::SetButtonStyle(int nIndex, UINT nStyle) {
  CPlxToolbarButton* button = GetButton(nIndex);
  if (button == nullptr || button->m_nStyle == nStyle) return;
  const UINT old = button->m_nStyle;
  button->m_nStyle = nStyle;
  // The new style is already stored at this point. A button pressed both before and after is not
  // redrawn.
  if ((old & TBBS_PRESSED) && (nStyle & TBBS_PRESSED)) return;
  auto* item = dynamic_cast<CPlxToolbarMenuButton*>(button);
  if (item != nullptr && ((old ^ nStyle) & TBBS_CHECKED)) {
    // A changed check mark affects only the image, so just that area is redrawn, widened by two
    // border widths, and painted at once.
    CRect image;
    item->GetImageRect(image);
    image.InflateRect(2 * ::GetSystemMetrics(SM_CXBORDER), 2 * ::GetSystemMetrics(SM_CYBORDER));
    InvalidateRect(image);
    UpdateWindow();
  } else if ((old ^ nStyle) != 2) {
    // Reached for other changes, except when the bit of value 2 is the only one that differs.
    InvalidateButton(nIndex);
  }
}

BOOL CPlxPopupMenuBar::OnSetDefaultButtonText(CPlxToolbarButton* pButton) {
  CPlxPopupMenu* popup = GetPopupMenu();
  CPlxToolBar* parent = popup != nullptr ? popup->GetParentToolBar() : nullptr;
  // The toolbar the popup hangs from is asked first, and the default handling applies only if it
  // declines.
  if (parent != nullptr && parent->OnSetDefaultButtonText(pButton)) return TRUE;
  return CPlxToolBar::OnSetDefaultButtonText(pButton);
}

int CPlxPopupMenuBar::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  CPlxPopupMenu* popup = GetPopupMenu();
  // Refuses to move a menu into its own popup, which would make it contain itself. With Ctrl held
  // the drag is a copy, so it is allowed.
  if (!(dwKeyState & MK_CONTROL) && popup != nullptr && m_pDragButton != nullptr &&
      m_pDragButton == popup->GetParentButton())
    return DROPEFFECT_NONE;
  return CPlxToolBar::OnDragOver(pDataObject, dwKeyState, point);
}

void CPlxPopupMenuBar::OnDragLeave() {
  CPlxToolBar::OnDragLeave();
  // A drag that goes on out of the menus and the bar they were opened from closes them, as the
  // bar's own leave does when the drag goes from a title elsewhere. Last: it closes this bar.
  CPlxPopupMenu* top = GetPopupMenu();
  while (top != nullptr && top->GetParentPopupMenu() != nullptr) top = top->GetParentPopupMenu();
  CPlxToolBar* origin = top != nullptr ? top->GetParentToolBar() : nullptr;
  if (origin != nullptr && origin->GetSafeHwnd() != nullptr && origin->DragHasLeftMenus())
    origin->OnDragLeave();
}

// Menus hold menu buttons, so any other dropped kind is converted into one. The caller owns the
// result, and null means the data gave no usable item.
CPlxToolbarButton* CPlxPopupMenuBar::CreateDroppedButton(COleDataObject* pDataObject) {
  CPlxToolbarButton* dropped = CPlxToolbarButton::CreateFromOleData(pDataObject);
  if (dropped == nullptr) return nullptr;
  if (dynamic_cast<CPlxToolbarMenuButton*>(dropped) != nullptr) return dropped;
  const int image = dropped->m_bLocked ? -1 : dropped->GetImage();
  auto* item =
      new CPlxToolbarMenuButton(dropped->m_nID, nullptr, image, dropped->m_strText, dropped->m_bUserImage);
  item->m_bText = TRUE;
  item->m_bImage = !dropped->m_bLocked;
  // The caption comes from the dropped button's tooltip text, so the button can be deleted only
  // after this call. Without a caption the new item would have nothing to show and is discarded.
  const BOOL exported = dropped->ExportTooltipText(item);
  delete dropped;
  if (!exported || item->m_strText.IsEmpty()) {
    delete item;
    return nullptr;
  }
  return item;
}

int CPlxPopupMenuBar::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const {
  const int index = const_cast<CPlxPopupMenuBar*>(this)->HitTest(point);
  CPlxToolbarButton* button = GetButton(index);
  if (button == nullptr) return -1;
  if (pTI != nullptr) {
    pTI->uId = button->m_nID;
    pTI->hwnd = m_hWnd;
    pTI->rect = button->m_rect;
    // When the button supplies no tip of its own, the result is its command ID. Otherwise it is
    // the button index, and -1 means no button was hit.
    if (!button->OnToolHitTest(this, pTI)) return static_cast<int>(button->m_nID);
  }
  return index;
}

BOOL CPlxPopupMenuBar::EnableContextMenuItems(CPlxToolbarButton* pButton, CMenu* pPopup) {
  if (!m_bCustomizeMode || pButton == nullptr || pPopup == nullptr) return FALSE;
  pButton->m_bText = TRUE;
  CPlxToolBar::EnableContextMenuItems(pButton, pPopup);
  // Comes after the base call, so resetting the image stays greyed whatever the base class chose.
  pPopup->EnableMenuItem(kCmdResetImage, MF_GRAYED);
  if (pButton->m_bImage) {
    pPopup->EnableMenuItem(kCmdImageAndText, MF_ENABLED);
    pPopup->EnableMenuItem(kCmdText, MF_ENABLED);
    if (GetCommandManager()->IsMenuItemWithoutImage(pButton->m_nID)) {
      pPopup->CheckMenuItem(kCmdImageAndText, MF_CHECKED);
      pPopup->CheckMenuItem(kCmdText, MF_UNCHECKED);
    }
  }
  return TRUE;
}

void CPlxPopupMenuBar::OnToolbarText() {
  if (CPlxToolbarButton* button = GetButton(m_iSelected); button != nullptr) {
    // The choice is stored under the command ID and not on this one button. Adding or removing the
    // image can change the item's size, hence the new layout.
    GetCommandManager()->EnableMenuItemImage(button->m_nID, FALSE);
    AdjustLayout();
  }
}

void CPlxPopupMenuBar::OnToolbarImageAndText() {
  if (CPlxToolbarButton* button = GetButton(m_iSelected); button != nullptr) {
    GetCommandManager()->EnableMenuItemImage(button->m_nID, TRUE);
    AdjustLayout();
  }
}

// ---- the show-all item ----

CSize CPlxShowAllButton::OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL) {
  // The width of 50 is only a minimum wish: the widest item sets the column, and AdjustLocations
  // stretches this one to fill it.
  return CSize(50, CPlxVisualManager::GetInstance()->GetShowAllMenuItemsHeight(pDC, sizeDefault));
}

void CPlxShowAllButton::OnDraw(CDC* pDC, const CRect& rect, CPlxButtonImages*, BOOL, BOOL, BOOL bHighlight,
                               BOOL, BOOL) {
  FillInterior(pDC, rect, bHighlight);
  PlxButtonState state = PlxButtonNormal;
  // Highlighting takes priority over the pressed or checked look.
  if (bHighlight)
    state = PlxButtonHighlighted;
  else if (m_nStyle & (TBBS_PRESSED | TBBS_CHECKED))
    state = PlxButtonPressed;
  CRect inner = rect;
  inner.DeflateRect(1, 1);
  CPlxVisualManager* manager = CPlxVisualManager::GetInstance();
  manager->OnDrawShowAllMenuItems(pDC, inner, state);
  if (state != PlxButtonNormal) manager->OnDrawButtonBorder(pDC, this, rect, state);
}

BOOL CPlxShowAllButton::OnClick(CWnd* pWnd, BOOL bDelay) {
  auto* bar = dynamic_cast<CPlxPopupMenuBar*>(m_pWndParent);
  if (bar == nullptr) return FALSE;
  (void)pWnd;
  // An immediate click expands the menu now. A delayed one only schedules that, and only if the
  // option is on, yet it still counts as handled.
  if (!bDelay) {
    if (CPlxPopupMenu* popup = bar->GetPopupMenu(); popup != nullptr) popup->ShowAllCommands();
  } else if (CPlxMenuBar::m_bShowAllMenusAfterDelay) {
    bar->OpenSubMenuDelayed(this, 2);
  }
  return TRUE;
}

BOOL CPlxShowAllButton::OpenPopupMenu(CWnd* pWnd) {
  return OnClick(pWnd != nullptr ? pWnd : m_pWndParent, FALSE);
}

BOOL CPlxShowAllButton::OnToolHitTest(const CWnd*, TOOLINFOA* pTI) {
  if (pTI == nullptr) return FALSE;
  // The shortcut text is built from a key description, so the formatter decides how the key names
  // appear in the tip.
  ACCEL accel{FVIRTKEY | FCONTROL, VK_DOWN, 0};
  CString shortcut;
  CPlxShortcutText(&accel).Format(shortcut);
  CString tip;
  tip.LoadString(kShowAllTipId);
  CString text;
  text.Format(CCheckedFormat::Fitted(tip, "Expand (%s)"), static_cast<LPCTSTR>(shortcut));
  const int length = text.GetLength();
  // MFC releases tooltip text with free, so it must come from calloc and not from new. The extra
  // zeroed byte ends the string, as memcpy copies only the characters.
  char* copy = static_cast<char*>(calloc(static_cast<size_t>(length) + 1, 1));
  if (copy == nullptr) return FALSE;
  std::memcpy(copy, static_cast<LPCTSTR>(text), static_cast<size_t>(length));
  pTI->lpszText = copy;
  pTI->uId = 0;
  return TRUE;
}
