/*
 * Connects a single-document frame window to its embedded frame core, m_Impl, and to the shared
 * plxframe routing functions. Keys, clicks and commands go to the routing first and reach
 * CFrameWnd only when it leaves them undecided. Popups come in through OnShowPopupMenu, pass the
 * OnBeforeShowPopupMenu hook and leave through OnClosePopupMenu. Order matters around the base
 * calls: the placement is restored before the window is created, the core's load step follows a
 * successful LoadFrame, and its close step precedes the base OnClose.
 */
#include "toolkit/core/PlxFrameWnd.h"

#include "toolkit/bars/PlxPopupMenu.h"
#include "toolkit/bars/PlxToolBar.h"
#include "toolkit/core/PlxFrameRouting.h"

IMPLEMENT_DYNCREATE(CPlxFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CPlxFrameWnd, CFrameWnd)
ON_WM_MENUCHAR()
ON_WM_CLOSE()
ON_WM_ACTIVATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
ON_REGISTERED_MESSAGE(PLX_WM_CREATETOOLBAR, OnToolbarCreateNew)
ON_REGISTERED_MESSAGE(PLX_WM_DELETETOOLBAR, OnToolbarDelete)
END_MESSAGE_MAP()

CPlxFrameWnd::CPlxFrameWnd() : m_Impl(this) {
  // The registered message ids are variables that stay 0 until registered, and the message map
  // reads them when a message arrives. The first frame built registers them; later frames find the
  // id set.
  if (PLX_WM_RESETRPROMPT == 0) PlxRegisterToolbarMessages();
}

CPlxFrameWnd::~CPlxFrameWnd() = default;

// ---- hooks ----

BOOL CPlxFrameWnd::OnBeforeShowPopupMenu(CPlxPopupMenu* pMenu) {
  // An override that does not call this version sends no accessibility start event.
  plxframe::NotifyPopupStart(pMenu);
  return TRUE;
}

void CPlxFrameWnd::OnClosePopupMenu(CPlxPopupMenu* pMenu) {
  plxframe::ClosePopupMenu(pMenu, plxframe::Kind::kMain);
}

BOOL CPlxFrameWnd::OnShowCustomizePane(CPlxPopupMenu* pMenu, UINT uiToolbarResId) {
  m_Impl.AddHiddenToolbarButtons(pMenu, uiToolbarResId);
  return TRUE;
}

BOOL CPlxFrameWnd::OnShowPopupMenu(CPlxPopupMenu* pMenu) {
  BOOL askHook = FALSE;
  if (!plxframe::ShowPopupMenu(this, m_Impl, pMenu, askHook)) return FALSE;
  // A popup already on screen is accepted without running the hook or the export a second time.
  if (!askHook) return TRUE;
  const BOOL result = OnBeforeShowPopupMenu(pMenu);
  // Exported after the hook, so items the hook adds or removes are reflected. This happens even
  // when the hook refuses the popup.
  plxframe::ExportForAccessibility(pMenu);
  return result;
}

// ---- framework overrides ----

BOOL CPlxFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // The core edits cs before the base class sees it, so the window is created with those values.
  m_Impl.RestorePosition(cs);
  return CFrameWnd::PreCreateWindow(cs);
}

BOOL CPlxFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext) {
  // Set before the base call, which creates the window, so code running during creation can
  // already read the id.
  m_Impl.m_uiDefaultMenuResId = nIDResource;
  const BOOL result = CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
  if (result) m_Impl.OnLoadFrame();
  return result;
}

BOOL CPlxFrameWnd::PreTranslateMessage(MSG* pMsg) {
  const plxframe::Routed routed = plxframe::PreTranslate(this, m_Impl, pMsg, plxframe::Kind::kMain);
  if (routed.decided) return routed.result;
  return CFrameWnd::PreTranslateMessage(pMsg);
}

BOOL CPlxFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  BOOL callBase = FALSE;
  const BOOL handled = plxframe::OnCommand(m_Impl, wParam, callBase);
  return callBase ? CFrameWnd::OnCommand(wParam, lParam) : handled;
}

void CPlxFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
  // The base class runs first because it may attach a menu to the window, which is then taken off
  // again. Without a visible menu bar the window keeps it.
  CFrameWnd::OnUpdateFrameMenu(hMenuAlt);
  // The menu bar shows the menu; the window keeps none.
  CPlxMenuBar* bar = m_Impl.m_pMenuBar;
  if (bar != nullptr && bar->GetSafeHwnd() != nullptr && (bar->GetStyle() & WS_VISIBLE) != 0)
    ::SetMenu(m_hWnd, nullptr);
}

void CPlxFrameWnd::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  if (dwData == 0 && m_bContextHelp) {
    OnContextHelp();
    return;
  }
  plxframe::LogHelpRequest(dwData, nCmd);
}

// ---- messages ----

LRESULT CPlxFrameWnd::OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu) {
  if (plxframe::MenuCharHandled(m_Impl, nChar)) return MAKELRESULT(2, 0xFFFF);
  return CFrameWnd::Default();
}

LRESULT CPlxFrameWnd::OnToolbarCreateNew(WPARAM, LPARAM lParam) {
  return plxframe::CreateToolbar(m_Impl, lParam);
}

LRESULT CPlxFrameWnd::OnToolbarDelete(WPARAM, LPARAM lParam) {
  return plxframe::DeleteToolbar(m_Impl, lParam);
}

void CPlxFrameWnd::OnClose() {
  // Runs while the window still exists, since the base OnClose can destroy it.
  m_Impl.OnCloseFrame();
  CFrameWnd::OnClose();
}

void CPlxFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  Default();
  plxframe::OnActivate(this, m_Impl, nState);
}

void CPlxFrameWnd::OnSize(UINT nType, int cx, int cy) {
  // The base class lays out the bars and the view first; the fitting then judges the new sizes.
  CFrameWnd::OnSize(nType, cx, cy);
  plxframe::OnSize(this, nType);
}

void CPlxFrameWnd::OnDestroy() {
  // The frame's table is released and its handle nulled before the base class tears down the rest.
  plxframe::DestroyAccelerators(this);
  CFrameWnd::OnDestroy();
}

void CPlxFrameWnd::OnContextHelp() {
  // No help mode on this desktop: the loop is the toolbar hook's install and removal around it.
  m_bContextHelp = TRUE;
  // Install and removal must stay paired, and both lie within the time m_bContextHelp is set.
  CPlxToolBar::SetMouseHook(TRUE);
  plxframe::LogHelpRequest(0, HELP_CONTEXT);
  CPlxToolBar::SetMouseHook(FALSE);
  m_bContextHelp = FALSE;
}
