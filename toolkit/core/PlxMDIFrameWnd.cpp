/*
 * Runs a multiple-document frame whose menu lives on a toolkit menu bar rather than in the native
 * window menu. Most popup, command, key and toolbar work goes through m_Impl and the plxframe
 * helpers; the code here adds the MDI side. Menu switches arrive from the client window through
 * OnSetMenu, which rebuilds the bar, and OnUpdateFrameMenu takes away the native menu the base
 * class puts back. LoadFrame has to succeed before m_Impl finishes its setup, and the client is
 * subclassed while the frame is being created. m_hmenuWindow gates the window list in popups, and
 * m_hwndMaximizedChild lets UpdateMaximizedChild be called often yet act only on a change.
 */
#include "toolkit/core/PlxMDIFrameWnd.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/mfc/Document.h"
#include "platform/mfc/OleFrames.h"
#include "platform/user/Mdi.h"
#include "platform/user/Menu.h"
#include "toolkit/bars/PlxPopupMenu.h"
#include "toolkit/bars/PlxToolBar.h"
#include "toolkit/core/PlxFrameRouting.h"

namespace {

constexpr UINT kFirstWindowCommand = 0xE130;  // ID_WINDOW_NEW ... the MDI Window commands
constexpr UINT kLastWindowCommand = 0xE13F;
constexpr UINT kMoreWindowsEntry = 0xFF09;  // the entry Windows adds past the ninth child

// Looks at the top level of hMenu only. A submenu reports the id 0xFFFFFFFF and a separator 0,
// both outside the range, so neither matches. A null menu gives a count of 0 and FALSE.
BOOL HasWindowCommand(HMENU hMenu) {
  const int count = hMenu != nullptr ? ::GetMenuItemCount(hMenu) : 0;
  for (int i = 0; i < count; ++i) {
    const UINT id = ::GetMenuItemID(hMenu, i);
    if (id >= kFirstWindowCommand && id <= kLastWindowCommand) return TRUE;
  }
  return FALSE;
}

}  // namespace

IMPLEMENT_DYNCREATE(CPlxMDIFrameWnd, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CPlxMDIFrameWnd, CMDIFrameWnd)
ON_WM_MENUCHAR()
ON_WM_CLOSE()
ON_WM_ACTIVATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_WINDOWPOSCHANGED()
ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
ON_REGISTERED_MESSAGE(PLX_WM_CREATETOOLBAR, OnToolbarCreateNew)
ON_REGISTERED_MESSAGE(PLX_WM_DELETETOOLBAR, OnToolbarDelete)
END_MESSAGE_MAP()

CPlxMDIFrameWnd::CPlxMDIFrameWnd() : m_Impl(this) {
  if (PLX_WM_RESETRPROMPT == 0) PlxRegisterToolbarMessages();
}

CPlxMDIFrameWnd::~CPlxMDIFrameWnd() = default;

// ---- hooks ----

BOOL CPlxMDIFrameWnd::OnSetMenu(HMENU hMenu) {
  // FALSE makes the client window pass the child's menu on to its default handling, so the native
  // menu bar stays in use during in-place editing or when there is no toolkit menu bar.
  if (COleClientItem* item = GetInPlaceActiveItem(); item != nullptr) return FALSE;
  CPlxMenuBar* bar = m_Impl.m_pMenuBar;
  if (bar == nullptr) return FALSE;
  ::SetMenu(m_hWnd, nullptr);
  bar->CreateFromMenu(hMenu != nullptr ? hMenu : m_Impl.m_hDefaultMenu, FALSE, FALSE);
  return TRUE;
}

BOOL CPlxMDIFrameWnd::OnBeforeShowPopupMenu(CPlxPopupMenu* pMenu) {
  plxframe::NotifyPopupStart(pMenu);
  return TRUE;
}

void CPlxMDIFrameWnd::OnClosePopupMenu(CPlxPopupMenu* pMenu) {
  plxframe::ClosePopupMenu(pMenu, plxframe::Kind::kMain);
}

BOOL CPlxMDIFrameWnd::OnShowCustomizePane(CPlxPopupMenu* pMenu, UINT uiToolbarResId) {
  m_Impl.AddHiddenToolbarButtons(pMenu, uiToolbarResId);
  return TRUE;
}

// Null at any step, or a document that is not a COleDocument, means no active item, so callers
// need no checks of their own.
COleClientItem* CPlxMDIFrameWnd::GetInPlaceActiveItem() {
  CFrameWnd* frame = GetActiveFrame();
  CView* view = frame != nullptr ? frame->GetActiveView() : nullptr;
  auto* document = view != nullptr ? dynamic_cast<COleDocument*>(view->GetDocument()) : nullptr;
  return document != nullptr ? document->GetInPlaceActiveItem(view) : nullptr;
}

BOOL CPlxMDIFrameWnd::OnShowPopupMenu(CPlxPopupMenu* pMenu) {
  BOOL askHook = FALSE;
  if (!plxframe::ShowPopupMenu(this, m_Impl, pMenu, askHook)) return FALSE;
  // The list goes in before OnBeforeShowPopupMenu runs, so an override sees the popup with the
  // window entries already there. In customize mode it is left out, as its entries stand for open
  // windows and not for commands of the menu.
  if (!CPlxToolBar::m_bCustomizeMode && m_hmenuWindow != nullptr && pMenu != nullptr &&
      HasWindowCommand(pMenu->GetHMenu()))
    AddWindowList(pMenu);
  if (!askHook) return TRUE;
  const BOOL result = OnBeforeShowPopupMenu(pMenu);
  plxframe::ExportForAccessibility(pMenu);
  return result;
}

void CPlxMDIFrameWnd::AddWindowList(CPlxPopupMenu* pMenu) {
  // The list comes from the client's children themselves: the native Window menu the client lists
  // into follows whichever menu was set last, which need not be the one on the menu bar.
  // The client numbers its visible children first, in list order, so their ids give the order.
  std::vector<std::pair<UINT, HWND>> shown;
  for (HWND child = ::GetWindow(m_hWndMDIClient, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    const UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
    if (id >= AFX_IDM_FIRST_MDICHILD && (::GetWindowLong(child, GWL_STYLE) & WS_VISIBLE))
      shown.emplace_back(id, child);
  }
  std::sort(shown.begin(), shown.end());
  const HWND active = reinterpret_cast<HWND>(::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0));
  // With a limit of nine, twelve visible children give nine entries and set moreWindows; exactly
  // nine give nine entries and leave it FALSE.
  const int listed = std::min<int>(static_cast<int>(shown.size()), pictavo::user::kMdiListedChildren);
  if (listed > 0) pMenu->InsertSeparator();
  for (int i = 0; i < listed; ++i) {
    char title[256] = {};
    ::GetWindowText(shown[static_cast<size_t>(i)].second, title, sizeof title);
    const std::string text = pictavo::user::MdiWindowMenuText(i, title);
    // The entry's command is the child's own window id, the number by which an MDI frame's default
    // command handling activates a child.
    CPlxToolbarMenuButton item(shown[static_cast<size_t>(i)].first, nullptr, -1, text.c_str());
    if (shown[static_cast<size_t>(i)].second == active) item.m_nStyle |= TBBS_CHECKED;
    pMenu->InsertItem(item);
  }
  const BOOL moreWindows = static_cast<int>(shown.size()) > pictavo::user::kMdiListedChildren;
  // With a dialog id set, its entry takes the place of the standard one, and
  // m_bShowWindowsDlgAlways brings it in even for two children. With an id of 0 the standard entry
  // appears, and only when some children did not fit.
  if (m_uiWindowsDlgMenuId != 0 && (moreWindows || m_bShowWindowsDlgAlways)) {
    if (!CPlxToolBar::m_lstBasicCommands.IsEmpty()) CPlxToolBar::AddBasicCommand(m_uiWindowsDlgMenuId);
    pMenu->InsertItem(CPlxToolbarMenuButton(m_uiWindowsDlgMenuId, nullptr, -1, m_strWindowsDlgMenuText));
  } else if (moreWindows) {
    pMenu->InsertItem(
        CPlxToolbarMenuButton(kMoreWindowsEntry, nullptr, -1, pictavo::user::kMdiMoreWindowsText));
  }
}

// ---- framework overrides ----

BOOL CPlxMDIFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // Done before the base class so that it receives the restored placement in cs.
  m_Impl.RestorePosition(cs);
  return CMDIFrameWnd::PreCreateWindow(cs);
}

BOOL CPlxMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                                CCreateContext* pContext) {
  // Stored before the base call, because the window is created inside it and creation handlers may
  // already need the id.
  m_Impl.m_uiDefaultMenuResId = nIDResource;
  const BOOL result = CMDIFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
  if (result) m_Impl.OnLoadFrame();
  // Kept for OnSetMenu, which falls back on it when the client passes a null menu.
  if (m_Impl.m_pMenuBar != nullptr) m_Impl.m_hDefaultMenu = m_hMenuDefault;
  return result;
}

BOOL CPlxMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
  const plxframe::Routed routed = plxframe::PreTranslate(this, m_Impl, pMsg, plxframe::Kind::kMain);
  if (routed.decided) return routed.result;
  return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

BOOL CPlxMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  BOOL callBase = FALSE;
  const BOOL handled = plxframe::OnCommand(m_Impl, wParam, callBase);
  return callBase ? CMDIFrameWnd::OnCommand(wParam, lParam) : handled;
}

void CPlxMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
  CMDIFrameWnd::OnUpdateFrameMenu(hMenuAlt);
  CPlxMenuBar* bar = m_Impl.m_pMenuBar;
  // The native menu is removed only while the toolkit bar is visible; otherwise the frame would be
  // left with no menu at all.
  if (bar == nullptr || bar->GetSafeHwnd() == nullptr || (bar->GetStyle() & WS_VISIBLE) == 0) return;
  if (GetInPlaceActiveItem() == nullptr) ::SetMenu(m_hWnd, nullptr);
}

BOOL CPlxMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  if (!CMDIFrameWnd::OnCreateClient(lpcs, pContext)) return FALSE;
  // The client window exists only after the base call. Subclassing it also runs its
  // PreSubclassWindow, which creates the tab strip, and the handle test prevents a second
  // attachment.
  if (m_bEnableMDIClientSubclass && m_hWndMDIClient != nullptr && m_wndClientArea.GetSafeHwnd() == nullptr)
    m_wndClientArea.SubclassWindow(m_hWndMDIClient);
  return TRUE;
}

HMENU CPlxMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar) {
  // Remembered for OnShowPopupMenu: a null result turns the window list off until a menu with a
  // Window popup is found.
  m_hmenuWindow = CMDIFrameWnd::GetWindowMenuPopup(hMenuBar);
  return m_hmenuWindow;
}

void CPlxMDIFrameWnd::OnSetPreviewMode(BOOL bPreview, void*) {
  // The preview takes the whole client area: the document tabs go while it shows.
  if (m_wndClientArea.m_bTabsEnabled && m_wndClientArea.m_wndTab.GetSafeHwnd() != nullptr)
    m_wndClientArea.m_wndTab.ShowWindow(bPreview ? SW_HIDE : SW_SHOWNOACTIVATE);
}

void CPlxMDIFrameWnd::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  if (dwData == 0 && m_bContextHelp) {
    OnContextHelp();
    return;
  }
  plxframe::LogHelpRequest(dwData, nCmd);
}

// ---- messages ----

LRESULT CPlxMDIFrameWnd::OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu) {
  if (plxframe::MenuCharHandled(m_Impl, nChar)) return MAKELRESULT(2, 0xFFFF);
  return Default();
}

LRESULT CPlxMDIFrameWnd::OnToolbarCreateNew(WPARAM, LPARAM lParam) {
  return plxframe::CreateToolbar(m_Impl, lParam);
}

LRESULT CPlxMDIFrameWnd::OnToolbarDelete(WPARAM, LPARAM lParam) {
  return plxframe::DeleteToolbar(m_Impl, lParam);
}

void CPlxMDIFrameWnd::OnClose() {
  // An in-place active item would be deactivated here; there is none on this desktop.
  m_Impl.OnCloseFrame();
  CMDIFrameWnd::OnClose();
}

void CPlxMDIFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  Default();
  plxframe::OnActivate(this, m_Impl, nState);
}

void CPlxMDIFrameWnd::OnDestroy() {
  plxframe::DestroyAccelerators(this);
  CMDIFrameWnd::OnDestroy();
}

void CPlxMDIFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CMDIFrameWnd::OnSize(nType, cx, cy);
  plxframe::OnSize(this, nType);
}

void CPlxMDIFrameWnd::OnWindowPosChanged(WINDOWPOS*) {
  // Default handling of this message is what sends WM_SIZE, so after a size change OnSize has
  // already run when the maximized child is checked.
  Default();
  UpdateMaximizedChild();
}

void CPlxMDIFrameWnd::UpdateMaximizedChild() {
  if (m_hWndMDIClient == nullptr) return;
  BOOL maximized = FALSE;
  CMDIChildWnd* child = MDIGetActive(&maximized);
  const HWND shown = child != nullptr && maximized ? child->GetSafeHwnd() : nullptr;
  const BOOL changed = shown != m_hwndMaximizedChild;
  // Stored before the title is composed, so a nested call finds no change and does not start the
  // work again.
  m_hwndMaximizedChild = shown;
  // The caption names the document itself only while no child is maximized (the client adds a
  // maximized child's name), so it is composed again whenever that changes.
  if (changed) OnUpdateFrameTitle(TRUE);
  CPlxMenuBar* bar = m_Impl.m_pMenuBar;
  if (bar == nullptr || bar->GetSafeHwnd() == nullptr) return;
  // The bar's own flag is compared too: a bar that appeared after the child was maximized still
  // gets its buttons, though the child is the same.
  if (!changed && bar->m_bMaximizedChild == (shown != nullptr)) return;
  // Another maximized child took over: its own icon and buttons replace the old one's.
  if (bar->m_bMaximizedChild) bar->SetMaximizedChild(FALSE, nullptr, shown == nullptr);
  if (shown != nullptr) bar->SetMaximizedChild(TRUE, child, TRUE);
}

void CPlxMDIFrameWnd::OnContextHelp() {
  m_bContextHelp = TRUE;
  CPlxToolBar::SetMouseHook(TRUE);
  plxframe::LogHelpRequest(0, HELP_CONTEXT);
  CPlxToolBar::SetMouseHook(FALSE);
  m_bContextHelp = FALSE;
}
