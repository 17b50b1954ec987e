/*
 * Edits menus in place: each menu chosen in the two combos is loaded into the live menu bar or
 * into a popup, and the items edited so far are stored by handle before another menu takes their
 * place. m_hmenuSelected is the menu the bar shows now, and m_hmenuCurr the one it returns to when
 * the page is destroyed. Every switch saves under the first before it loads, and a reset must
 * replace both handles where they name the menu it destroys. Animation and shadows are only
 * collected in members while the page is open and reach the toolkit's static settings in
 * OnDestroy.
 */
#include "toolkit/customize/PlxMenuPage.h"

#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/res/Resources.h"
#include "platform/user/WindowClass.h"
#include "toolkit/bars/PlxContextMenuManager.h"
#include "toolkit/bars/PlxMenuBar.h"
#include "toolkit/bars/PlxMenuTempStore.h"
#include "toolkit/bars/PlxPopupMenu.h"
#include "toolkit/bars/PlxPopupMenuBar.h"
#include "toolkit/bars/PlxToolbarButton.h"
#include "toolkit/core/PlxGlobalData.h"
#include "toolkit/customize/PlxCustomizeSheet.h"
#include "toolkit/customize/PlxPageText.h"

IMPLEMENT_DYNCREATE(CPlxMenuPage, CPropertyPage)

CPoint CPlxMenuPage::m_ptMenuLastPos(0, 0);  // the first edited context menu opens at the corner

BEGIN_MESSAGE_MAP(CPlxMenuPage, CPropertyPage)
ON_CBN_SELCHANGE(IDC_APP_MENU, OnSelchangeMenuList)
ON_WM_DESTROY()
ON_CBN_SELCHANGE(IDC_CONTEXT_MENU, OnSelchangeContextMenuList)
ON_BN_CLICKED(IDC_RESET_CONTEXT, OnResetMenu)
ON_BN_CLICKED(IDC_RESET_APP, OnResetFrameMenu)
ON_CBN_SELCHANGE(IDC_ANIMATION, OnMenuLookChanged)
ON_BN_CLICKED(IDC_SHADOWS, OnMenuLookChanged)
END_MESSAGE_MAP()

namespace {

// Texts of the animation combo, one per type in type order, the system's choice last.
constexpr UINT kAnimationNames[] = {16402, 16403, 16404, 16405, 16406};

CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

// Closes the menu hanging open from the bar, if there is one. SendMessage returns only when
// WM_CLOSE has been handled, so callers can save or rebuild the bar's items straight afterwards.
void CloseDropDown(CPlxMenuBar* bar) {
  if (CPlxToolbarMenuButton* button = bar->GetDroppedDownMenu();
      button != nullptr && button->m_pPopupMenu != nullptr && button->m_pPopupMenu->GetSafeHwnd() != nullptr)
    button->m_pPopupMenu->SendMessage(WM_CLOSE);
}

// Puts the menu's name into the question. Yes alone confirms, and callers change nothing on
// another answer.
BOOL AskReset(const CString& name) {
  CString text;
  text.Format(CCheckedFormat::FromStringTable(CPlxMenuPage::IDS_RESET_MENU), static_cast<LPCTSTR>(name));
  return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace

CPlxMenuPage::CPlxMenuPage(CFrameWnd* pParentFrame, BOOL bAutoSet)
    : CPropertyPage(IDD), m_bAutoSet(bAutoSet), m_pParentFrame(pParentFrame) {
  const int type = CPlxPopupMenu::m_AnimationType;
  m_iMenuAnimationType = type == kSystemDefaultAnimation ? kSystemDefaultAnimation : type;
  m_bMenuShadows = CPlxMenuBar::m_bMenuShadows;
}

CPlxMenuPage::~CPlxMenuPage() = default;

// Handlers call UpdateData() first so that these members match the controls, and UpdateData(FALSE)
// writes all of them back. A handler that changes a selection must therefore keep the matching
// string or index in step.
void CPlxMenuPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ANIMATION_LABEL, m_wndMenuAnimationsLabel);
  DDX_Control(pDX, IDC_ANIMATION, m_wndMenuAnimations);
  DDX_Control(pDX, IDC_SHADOWS, m_wndMenuShadows);
  DDX_Control(pDX, IDC_CONTEXT_GROUP, m_wndContextFrame);
  DDX_Control(pDX, IDC_CONTEXT_FRAME, m_wndContextHint);
  DDX_Control(pDX, IDC_RESET_CONTEXT, m_wndResetMenuButton);
  DDX_Control(pDX, IDC_CONTEXT_LABEL, m_wndContextMenuCaption);
  DDX_Control(pDX, IDC_CONTEXT_MENU, m_wndContextMenus);
  DDX_Control(pDX, IDC_APP_MENU_ICON, m_wndIcon);
  DDX_Control(pDX, IDC_APP_MENU, m_wndMenuesList);
  DDX_Text(pDX, IDC_DESCRIPTION, m_strMenuDescr);
  DDX_CBString(pDX, IDC_CONTEXT_MENU, m_strContextMenuName);
  DDX_CBString(pDX, IDC_APP_MENU, m_strMenuName);
  DDX_CBIndex(pDX, IDC_ANIMATION, m_iMenuAnimationType);
  DDX_Check(pDX, IDC_SHADOWS, m_bMenuShadows);
}

BOOL CPlxMenuPage::OnInitDialog() {
  // The combo's entries exist before the first exchange selects one.
  if (CWnd* combo = GetDlgItem(IDC_ANIMATION)) {
    for (UINT id : kAnimationNames)
      combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(LoadText(id))));
  }
  const int entries = static_cast<int>(std::size(kAnimationNames));
  // Turns the type into a row. With five names, 999 or any type from 5 up becomes row 4, the
  // system's choice, while type 2 stays row 2. OnDestroy does the reverse.
  if (m_iMenuAnimationType == kSystemDefaultAnimation || m_iMenuAnimationType >= entries)
    m_iMenuAnimationType = entries - 1;
  // The base call runs the first exchange, which attaches the control members and selects the
  // animation row. Before it the combo is reachable only through GetDlgItem.
  CPropertyPage::OnInitDialog();

  for (POSITION pos = CPlxToolBar::GetAllToolbars().GetHeadPosition(); pos != nullptr;) {
    auto* bar = dynamic_cast<CPlxMenuBar*>(static_cast<CObject*>(CPlxToolBar::GetAllToolbars().GetNext(pos)));
    // Takes the first menu bar that has a window and a permanent object in this thread's handle
    // map, so a bar belonging to another thread is passed over.
    if (bar != nullptr && bar->GetSafeHwnd() != nullptr &&
        CWnd::FromHandlePermanent(bar->m_hWnd) != nullptr) {
      m_pMenuBar = bar;
      break;
    }
  }

  if (m_pMenuBar != nullptr) {
    // The bar points back at the page from here until OnDestroy clears the pointer.
    m_pMenuBar->m_pMenuPage = this;
    m_hmenuCurr = m_pMenuBar->GetHMenu();
    CloseDropDown(m_pMenuBar);
    if (m_hmenuCurr != nullptr) g_menuTempStore.SaveMenuBar(m_hmenuCurr, m_pMenuBar);
    int selected = CB_ERR;
    // Without m_bAutoSet the list holds just the default entry and the templates are not offered.
    if (m_bAutoSet) {
      CList<UINT, UINT> seen;
      CWinApp* app = AfxGetApp();
      for (POSITION pos = app != nullptr ? app->GetFirstDocTemplatePosition() : nullptr; pos != nullptr;) {
        auto* tmpl = dynamic_cast<CMultiDocTemplate*>(app->GetNextDocTemplate(pos));
        // Templates that share a resource id get one row: ids 130, 130 and 131 give two. Those
        // without a shared menu, or of another template class, are skipped.
        if (tmpl == nullptr || tmpl->m_hMenuShared == nullptr || seen.Find(tmpl->m_nIDResource)) continue;
        seen.AddTail(tmpl->m_nIDResource);
        CString name = plx_page::DocString(tmpl, 2);
        if (name.IsEmpty()) name.Format("%u", tmpl->m_nIDResource);
        const int row = m_wndMenuesList.AddString(name);
        m_wndMenuesList.SetItemDataPtr(row, tmpl);
        if (tmpl->m_hMenuShared == m_hmenuCurr) selected = row;
      }
    }
    const int defaultRow = m_wndMenuesList.AddString(LoadText(IDS_DEFAULT_MENU));
    // Null item data marks the frame's own menu. OnSelchangeMenuList, OnResetFrameMenu and
    // SelectMenu(nullptr) all rely on it.
    m_wndMenuesList.SetItemData(defaultRow, 0);
    // No template owns the menu in the bar, so it counts as the default one. The flag later makes
    // a reset of the default menu also replace the handle to be restored.
    if (selected == CB_ERR) {
      selected = defaultRow;
      m_bIsDefaultMDIMenu = TRUE;
    }
    // Set before OnSelchangeMenuList runs, because that method stores the bar's items under this
    // handle before it loads the selected entry.
    m_hmenuSelected = m_hmenuCurr;
    m_wndMenuesList.SetCurSel(selected);
    // The exchange below writes m_strMenuName back into the combo, so it must already hold the
    // text of the selected row.
    m_wndMenuesList.GetLBText(selected, m_strMenuName);
    UpdateData(FALSE);
    OnSelchangeMenuList();
  } else {
    // Without a menu bar only this half of the page is switched off; context menus and the menu
    // look can still be set.
    m_wndMenuesList.EnableWindow(FALSE);
    if (CWnd* reset = GetDlgItem(IDC_RESET_APP)) reset->EnableWindow(FALSE);
    m_strMenuDescr.LoadString(IDS_NO_MENU_BAR);
    UpdateData(FALSE);
  }

  // Row 0 stands for no context menu. Choosing it closes the open popup and opens no other.
  m_wndContextMenus.AddString(LoadText(IDS_NO_CONTEXT_MENU));
  m_wndContextMenus.SetCurSel(0);
  if (g_pContextMenuManager != nullptr) {
    CStringList names;
    g_pContextMenuManager->GetMenuNames(names);
    for (POSITION pos = names.GetHeadPosition(); pos != nullptr;)
      m_wndContextMenus.AddString(names.GetNext(pos));
    // The row for no menu is counted too, so one registered menu gives 2 and enables the list,
    // while none gives 1 and leaves it disabled.
    const BOOL several = m_wndContextMenus.GetCount() > 1;
    m_wndContextMenuCaption.EnableWindow(several);
    m_wndContextMenus.EnableWindow(several);
  } else {
    for (CWnd* wnd : {static_cast<CWnd*>(&m_wndContextMenuCaption), static_cast<CWnd*>(&m_wndContextMenus),
                      static_cast<CWnd*>(&m_wndResetMenuButton), &m_wndContextFrame,
                      static_cast<CWnd*>(&m_wndContextHint)})
      wnd->ShowWindow(SW_HIDE);
  }
  // Enabled only while a context menu is open for editing.
  m_wndResetMenuButton.EnableWindow(FALSE);

  const UINT options = plx_page::SheetOptions(this);
  // Hidden controls still take part in the data exchange, so OnDestroy writes their settings back
  // with the values they had.
  if ((options & CUSTOPT_MENU_SHADOWS) == 0) m_wndMenuShadows.ShowWindow(SW_HIDE);
  if ((options & CUSTOPT_MENU_ANIMATION) == 0) {
    m_wndMenuAnimationsLabel.ShowWindow(SW_HIDE);
    m_wndMenuAnimations.ShowWindow(SW_HIDE);
  }
  return TRUE;
}

// Stores the items in the bar under the old handle, then loads the selected entry's menu. The
// order matters, since loading replaces the items that are to be stored.
void CPlxMenuPage::OnSelchangeMenuList() {
  UpdateData();
  if (m_pMenuBar == nullptr) return;
  // A null handle means the items in the bar have no menu to be stored under, as when SelectMenu
  // was told not to save.
  if (m_hmenuSelected != nullptr) {
    CloseDropDown(m_pMenuBar);
    g_menuTempStore.SaveMenuBar(m_hmenuSelected, m_pMenuBar);
  }
  const int row = m_wndMenuesList.GetCurSel();
  // With nothing selected the bar keeps its items, but they are detached from their handle so that
  // no later switch stores them.
  if (row == CB_ERR) {
    m_strMenuDescr.Empty();
    m_wndIcon.SetIcon(nullptr);
    m_hmenuSelected = nullptr;
    UpdateData(FALSE);
    return;
  }
  auto* tmpl = static_cast<CMultiDocTemplate*>(m_wndMenuesList.GetItemDataPtr(row));
  HMENU menu = nullptr;
  HICON icon = nullptr;
  if (tmpl != nullptr) {
    m_strMenuDescr = plx_page::DocString(tmpl, 6);
    if (CWinApp* app = AfxGetApp()) icon = app->LoadIcon(tmpl->m_nIDResource);
    menu = tmpl->m_hMenuShared;
  } else {
    m_strMenuDescr.LoadString(IDS_DEFAULT_MENU_DESCRIPTION);
    if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->GetSafeHwnd() != nullptr)
      icon = reinterpret_cast<HICON>(::GetClassLongPtr(main->m_hWnd, GCLP_HICON));
    menu = m_pMenuBar->GetDefaultMenu();
  }
  m_pMenuBar->CreateFromMenu(menu, FALSE, FALSE);
  m_wndIcon.SetIcon(icon);
  // From here the bar's items belong to this handle, and the next switch or the closing page
  // stores them under it.
  m_hmenuSelected = menu;
  UpdateData(FALSE);
}

BOOL CPlxMenuPage::SelectMenu(CMultiDocTemplate* pTemplate, BOOL bSaveCurr) {
  for (int row = 0; row < m_wndMenuesList.GetCount(); ++row) {
    if (m_wndMenuesList.GetItemDataPtr(row) != pTemplate) continue;
    // SetCurSel sends no CBN_SELCHANGE, so the handler is called by hand below.
    m_wndMenuesList.SetCurSel(row);
    // The menu shown may be gone already (a reset destroyed it): it is not stored then.
    if (!bSaveCurr) m_hmenuSelected = nullptr;
    OnSelchangeMenuList();
    // A menu selected through this method also becomes the one restored on closing; a choice made
    // by the user in the combo does not.
    if (m_pMenuBar != nullptr) m_hmenuCurr = m_pMenuBar->GetHMenu();
    return TRUE;
  }
  return FALSE;
}

// Closes the popup being edited and opens the one selected. OnResetMenu calls it too, with the
// selection unchanged, to reopen the same menu.
void CPlxMenuPage::OnSelchangeContextMenuList() {
  // A disabled button keeps no focus: the list takes it rather than nothing.
  if (::GetFocus() == m_wndResetMenuButton.GetSafeHwnd()) GotoDlgCtrl(&m_wndContextMenus);
  m_wndResetMenuButton.EnableWindow(FALSE);
  if (g_pContextMenuManager == nullptr) return;
  m_uiContextMenuResId = 0;
  if (m_pContextMenu != nullptr) {
    SaveContextMenu();
    CPlxPopupMenu* old = m_pContextMenu;
    // Cleared before WM_CLOSE, so that a CloseContextMenu call for the dying popup finds no match.
    // Otherwise it would save a second time and set the combo back to row 0, losing the user's new
    // choice.
    m_pContextMenu = nullptr;
    old->SendMessage(WM_CLOSE);
  }
  UpdateData();
  const int row = m_wndContextMenus.GetCurSel();
  // Covers both row 0, the entry for no menu, and CB_ERR.
  if (row <= 0) return;
  UINT resId = 0;
  HMENU menu = g_pContextMenuManager->GetMenuByName(m_strContextMenuName, &resId);
  if (menu == nullptr) {
    ::MessageBeep(static_cast<UINT>(-1));
    return;
  }
  m_uiContextMenuResId = resId;
  // The popup is the first submenu of the registered menu; a menu without one opens nothing.
  HMENU popup = ::GetSubMenu(menu, 0);
  if (popup == nullptr) return;

  auto* contextMenu = new CPlxPopupMenu(this, m_strContextMenuName);
  // The manager keeps the menu: the popup must not destroy it.
  if (!g_plxGlobalData.bIsWindowsNT4) contextMenu->SetAutoDestroy(FALSE);
  CWnd* owner = m_pParentFrame;
  if (owner == nullptr || owner->GetSafeHwnd() == nullptr) owner = GetTopLevelParent();
  if (!contextMenu->Create(owner, m_ptMenuLastPos.x, m_ptMenuLastPos.y, popup, FALSE, FALSE)) {
    AfxMessageBox("Can't create context menu!");
    return;
  }
  // Kept only once the window exists, so the reset button is enabled just when there is a popup to
  // reset.
  m_pContextMenu = contextMenu;
  m_wndResetMenuButton.EnableWindow(TRUE);
}

// Keeps the popup's position for the next one and stores its items under its menu handle. Both
// need a live window, so it must run before the popup is closed.
void CPlxMenuPage::SaveContextMenu() {
  if (m_pContextMenu == nullptr || m_pContextMenu->GetSafeHwnd() == nullptr) return;
  CRect rect;
  m_pContextMenu->GetWindowRect(&rect);
  m_ptMenuLastPos = rect.TopLeft();
  g_menuTempStore.SaveMenuBar(m_pContextMenu->GetHMenu(), m_pContextMenu->GetMenuBar());
}

// Handles a popup that closes on its own, for example by the user. One that the page closes itself
// no longer matches m_pContextMenu and is ignored here.
void CPlxMenuPage::CloseContextMenu(CPlxPopupMenu* pMenu) {
  if (m_pContextMenu != nullptr && m_pContextMenu == pMenu) {
    SaveContextMenu();
    m_pContextMenu = nullptr;
    m_wndContextMenus.SetCurSel(0);
    m_wndResetMenuButton.EnableWindow(FALSE);
  }
  m_uiContextMenuResId = 0;
}

void CPlxMenuPage::OnResetMenu() {
  if (g_pContextMenuManager == nullptr || m_pContextMenu == nullptr) return;
  UpdateData();
  if (!AskReset(m_strContextMenuName)) return;
  UINT resId = 0;
  HMENU menu = g_pContextMenuManager->GetMenuByName(m_strContextMenuName, &resId);
  if (menu == nullptr) {
    ::MessageBeep(static_cast<UINT>(-1));
    return;
  }
  CPlxPopupMenuBar* bar = m_pContextMenu->GetMenuBar();
  // The open popup takes the resource's items first and the frame may then adjust them. Only after
  // that does the reopening below store them; saving earlier would keep the edited items.
  bar->ImportFromMenu(::GetSubMenu(menu, 0), FALSE);
  if (m_pParentFrame != nullptr && m_pParentFrame->GetSafeHwnd() != nullptr)
    m_pParentFrame->SendMessage(PLX_WM_RESETCONTEXTMENU, resId, reinterpret_cast<LPARAM>(m_pContextMenu));
  // Reopening stores the reset items and frees this popup: the new one is laid out.
  OnSelchangeContextMenuList();
  if (m_pContextMenu != nullptr && m_pContextMenu->GetSafeHwnd() != nullptr) {
    m_pContextMenu->RecalcLayout();
    m_pContextMenu->GetMenuBar()->Invalidate();
    m_pContextMenu->GetMenuBar()->UpdateWindow();
  }
}

// The message is sent, not posted, so the frame has finished its changes before the caller saves
// the bar. Without a frame window the answer is FALSE.
BOOL CPlxMenuPage::NotifyMenuReset(UINT uiResId) {
  if (m_pParentFrame == nullptr || m_pParentFrame->GetSafeHwnd() == nullptr) return FALSE;
  return m_pParentFrame->SendMessage(PLX_WM_RESETMENU, uiResId, 0) != 0;
}

// Loads a new copy of the menu from its resource, hands it to everything that held the old handle,
// and destroys the old menu last.
void CPlxMenuPage::OnResetFrameMenu() {
  UpdateData();
  if (m_pMenuBar == nullptr) return;
  const int row = m_wndMenuesList.GetCurSel();
  if (row == CB_ERR) return;
  auto* tmpl = static_cast<CMultiDocTemplate*>(m_wndMenuesList.GetItemDataPtr(row));
  // Nothing changes unless a fresh menu exists: the live one stays until it is replaced.
  const UINT resId = tmpl != nullptr ? tmpl->m_nIDResource : m_pMenuBar->m_uiDefaultMenuResId;
  // A default menu without a resource id has nothing to be reloaded from.
  if (resId == 0) return;
  if (!AskReset(m_strMenuName)) return;
  HMENU fresh = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(resId));
  if (fresh == nullptr) {
    ::MessageBeep(static_cast<UINT>(-1));
    return;
  }
  CloseDropDown(m_pMenuBar);
  HMENU old = nullptr;
  if (tmpl != nullptr) {
    old = tmpl->m_hMenuShared;
    tmpl->m_hMenuShared = fresh;
    // Windows can give a new menu the handle value of a destroyed one, so anything stored under
    // that value is dropped before the bar is built.
    g_menuTempStore.RemoveMenu(fresh);
    m_pMenuBar->CreateFromMenu(fresh, FALSE, TRUE);
    CPlxMenuBar::UpdateMDIChildrenMenus(tmpl);
    if (NotifyMenuReset(resId)) m_pMenuBar->AdjustLayout();
    // Saved after the frame was notified, so that its changes to the bar are stored as well.
    g_menuTempStore.SaveMenuBar(fresh, m_pMenuBar);
    if (old == m_hmenuCurr) m_hmenuCurr = fresh;
  } else {
    // Read before the bar gets its new default, because the old handle is still needed to find the
    // frame's copy and to destroy the menu.
    old = m_pMenuBar->GetDefaultMenu();
    m_pMenuBar->OnSetDefaultMenu(fresh);
    m_pMenuBar->CreateFromMenu(fresh, TRUE, TRUE);
    if (NotifyMenuReset(resId)) m_pMenuBar->AdjustLayout();
    if (m_pParentFrame != nullptr && m_pParentFrame->m_hMenuDefault == old)
      m_pParentFrame->m_hMenuDefault = fresh;
    g_menuTempStore.SaveMenuBar(fresh, m_pMenuBar);
    // The menu to restore moves along only if the bar showed the default one when the page opened.
    if (m_bIsDefaultMDIMenu) m_hmenuCurr = fresh;
  }
  m_hmenuSelected = fresh;
  if (m_pParentFrame != nullptr && m_pParentFrame->GetSafeHwnd() != nullptr)
    m_pParentFrame->OnUpdateFrameMenu(m_hmenuCurr);
  // The frame may have switched the bar to its own choice: the reset menu stays in view.
  if (m_pMenuBar->GetHMenu() != fresh) m_pMenuBar->CreateFromMenu(fresh, tmpl == nullptr, FALSE);
  // Comes last, when the template or the frame and this page's members already name the new menu.
  // IsMenu skips a handle that was destroyed in the meantime.
  if (old != nullptr && old != fresh) {
    g_menuTempStore.RemoveMenu(old);
    if (::IsMenu(old)) ::DestroyMenu(old);
  }
  m_pMenuBar->RedrawWindow();
}

void CPlxMenuPage::OnMenuLookChanged() {
  UpdateData();
}

void CPlxMenuPage::OnDestroy() {
  // The controls cannot be read any more while their parent goes: the values were kept as they
  // changed.
  const int entries = static_cast<int>(std::size(kAnimationNames));
  // Row 4, the last of five, is stored as 999; any other row is the type itself.
  CPlxPopupMenu::m_AnimationType =
      m_iMenuAnimationType == entries - 1 ? kSystemDefaultAnimation : m_iMenuAnimationType;
  if (m_pMenuBar != nullptr) {
    // Cleared first, so the bar does not hold a pointer to the closing page while it is rebuilt
    // below.
    m_pMenuBar->m_pMenuPage = nullptr;
    if (m_hmenuSelected != nullptr) {
      CloseDropDown(m_pMenuBar);
      g_menuTempStore.SaveMenuBar(m_hmenuSelected, m_pMenuBar);
    }
    // Returns the bar to m_hmenuCurr after the shown menu was stored. The second argument is TRUE
    // only for the bar's default menu.
    m_pMenuBar->CreateFromMenu(m_hmenuCurr, m_hmenuCurr == m_pMenuBar->GetDefaultMenu(), FALSE);
  }
  if (m_pContextMenu != nullptr) {
    SaveContextMenu();
    CPlxPopupMenu* menu = m_pContextMenu;
    // Cleared before the close, as in OnSelchangeContextMenuList, so the popup's end does not
    // reach the combo of a page being destroyed.
    m_pContextMenu = nullptr;
    if (menu->GetSafeHwnd() != nullptr) menu->SendMessage(WM_CLOSE);
  }
  CPlxMenuBar::m_bMenuShadows = m_bMenuShadows;
  CPropertyPage::OnDestroy();
}
