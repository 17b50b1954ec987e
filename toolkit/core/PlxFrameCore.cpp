#include "toolkit/core/PlxFrameCore.h"

#include <algorithm>

#include "platform/gdi/GdiTypes.h"
#include "platform/mfc/DockState.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Metrics.h"
#include "platform/user/Monitors.h"
#include "platform/user/WindowPos.h"
#include "toolkit/bars/PlxMiniDockFrameWnd.h"
#include "toolkit/bars/PlxToolBar.h"
#include "toolkit/core/PlxRegistry.h"
#include "toolkit/core/PlxWorkspace.h"

namespace {

constexpr UINT kRangeFullMessage = 16243;  // "%d" toolbars at most
constexpr DWORD kUserBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_HIDE_INPLACE;
constexpr DWORD kUserBarStyleAdd = CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;

void DeleteBars(CObList& list) {
  while (!list.IsEmpty()) delete list.RemoveHead();
}

CString TearOffKey(int n) {
  CPlxWorkspace* workspace = CPlxWorkspace::GetWorkspace();
  const CString base =
      (workspace != nullptr ? workspace->GetRegSectionPath("") : CString()) + "ControlBars-TearOff";
  CString key;
  key.Format("%s-%d", static_cast<LPCTSTR>(base), n);
  return key;
}

// The top-level frame of a bar, floating bars included.
CFrameWnd* TopFrameOf(CWnd* pBar) {
  CFrameWnd* frame = AfxGetParentFrame(pBar);
  while (frame != nullptr) {
    CFrameWnd* up = AfxGetParentFrame(frame);
    if (up == nullptr) break;
    frame = up;
  }
  return frame;
}

// The primary monitor's work area, from which window placements count.
CRect WorkArea() {
  CRect work;
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

constexpr int kMinFloatingReach = 48;  // a caption's worth of a floating frame, at the least

// A floating frame's stored corner moved so that a frame of `size` lies in the work area of the
// monitor it is mostly on (its top left corner when it is larger), or on the primary one when
// its monitor is gone: a bar saved on a larger or a second screen comes back where the user can
// reach it, and is saved there.
CPoint InsideWorkArea(CPoint corner, CSize size) {
  const RECT placed = pictavo::user::StoredPlace(pictavo::user::Monitors(), CRect(corner, size));
  return CPoint(placed.left, placed.top);
}

}  // namespace

CPlxFrameCore::CPlxFrameCore(CFrameWnd* pFrame) : m_pFrame(pFrame) {
  // Bars of toolkit frames float in the toolkit's mini frame (roll-up, tear-off tracking).
  if (pFrame != nullptr) pFrame->m_pFloatingFrameClass = RUNTIME_CLASS(CPlxMiniDockFrameWnd);
}

CPlxFrameCore::~CPlxFrameCore() {
  DeleteBars(m_listUserDefinedToolbars);
  DeleteBars(m_listTearOffToolbars);
}

// ---------------------------------------------------------------------------------------------
// Frame life

void CPlxFrameCore::RestorePosition(CREATESTRUCT& cs) {
  CPlxWorkspace* workspace = CPlxWorkspace::GetWorkspace();
  if (workspace == nullptr || cs.hInstance == nullptr) return;
  CRect rect(cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy);
  int flags = 0;
  int showCmd = SW_SHOWNORMAL;
  if (!workspace->LoadWindowPlacement(rect, flags, showCmd)) return;
  if (showCmd != SW_SHOWMAXIMIZED) showCmd = SW_SHOWNORMAL;
  if (CWinApp* app = AfxGetApp(); app != nullptr) {
    const int pending = app->m_nCmdShow;
    if (pending != SW_SHOWMINIMIZED && pending != SW_SHOWMAXIMIZED && pending != SW_MINIMIZE &&
        pending != SW_SHOWMINNOACTIVE)
      app->m_nCmdShow = showCmd;
  }
  // Wholly off every monitor (saved on one that is gone), the program's own place holds;
  // otherwise the stored window comes in whole on the monitor holding most of it, no larger than
  // its work area.
  const pictavo::user::Monitor holding = pictavo::user::MonitorOfRect(rect);
  CRect visible;
  if (!visible.IntersectRect(rect, &holding.rect)) return;
  const RECT placed = pictavo::user::KeptInside(rect, holding.work, true);
  cs.x = placed.left;
  cs.y = placed.top;
  cs.cx = placed.right - placed.left;
  cs.cy = placed.bottom - placed.top;
}

void CPlxFrameCore::OnLoadFrame() {
  if (CPlxWorkspace* workspace = CPlxWorkspace::GetWorkspace(); workspace != nullptr)
    workspace->LoadState(nullptr, this);
}

void CPlxFrameCore::OnCloseFrame() {
  for (POSITION pos = m_listTearOffToolbars.GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    auto* bar = static_cast<CControlBar*>(m_listTearOffToolbars.GetNext(pos));
    if (bar->GetSafeHwnd() != nullptr && bar->IsWindowVisible()) continue;
    if (bar->GetSafeHwnd() != nullptr) bar->DestroyWindow();
    delete bar;
    m_listTearOffToolbars.RemoveAt(at);
  }
  CPlxWorkspace* workspace = CPlxWorkspace::GetWorkspace();
  if (workspace == nullptr) return;
  workspace->SaveFrameState(this);
  if (m_pFrame->GetSafeHwnd() == nullptr) return;
  WINDOWPLACEMENT wp{};
  wp.length = sizeof(wp);
  if (!m_pFrame->GetWindowPlacement(&wp)) return;
  const int showCmd = wp.showCmd == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  // The normal position counts from the work area; the stored rectangle is in screen terms.
  CRect rect(wp.rcNormalPosition);
  const CRect work = WorkArea();
  rect.OffsetRect(work.left, work.top);
  workspace->StoreWindowPlacement(rect, static_cast<int>(wp.flags), showCmd);
}

void CPlxFrameCore::SetMenuBar(CPlxMenuBar* pMenuBar) {
  m_pMenuBar = pMenuBar;
  if (pMenuBar == nullptr || m_pFrame->GetSafeHwnd() == nullptr) return;
  m_hDefaultMenu = ::GetMenu(m_pFrame->GetSafeHwnd());
  pMenuBar->OnSetDefaultMenu(m_hDefaultMenu);
  pMenuBar->CreateFromMenu(m_hDefaultMenu, TRUE, FALSE);
  ::SetMenu(m_pFrame->GetSafeHwnd(), nullptr);
  pMenuBar->SetDefaultMenuResId(m_uiDefaultMenuResId);
}

void CPlxFrameCore::DeactivateMenu() {
  if (CPlxToolBar::m_bCustomizeMode || CPlxPopupMenu::m_pActiveTracked == nullptr || m_pMenuBar == nullptr)
    return;
  m_pMenuBar->Deactivate();
}

// ---------------------------------------------------------------------------------------------
// User-defined toolbars

BOOL CPlxFrameCore::EnableUserDefinedToolbars(UINT uiFirst, UINT uiLast) {
  if (uiFirst == (UINT)-1 || uiLast == (UINT)-1 || uiLast < uiFirst) return FALSE;
  m_uiUserToolbarFirst = uiFirst;
  m_uiUserToolbarLast = uiLast;
  return TRUE;
}

BOOL CPlxFrameCore::IsUserDefinedToolbar(const CControlBar* pBar) const {
  if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr || m_uiUserToolbarFirst == (UINT)-1) return FALSE;
  const UINT id = static_cast<UINT>(pBar->GetDlgCtrlID());
  return id >= m_uiUserToolbarFirst && id <= m_uiUserToolbarLast;
}

UINT CPlxFrameCore::GetFreeCtrlBarID(UINT uiFirstID, UINT uiLastID, const CObList& lstCtrlBars) {
  if (uiFirstID == (UINT)-1 || uiLastID == (UINT)-1 || uiLastID < uiFirstID) return 0;
  if (static_cast<UINT>(lstCtrlBars.GetCount()) >= uiLastID - uiFirstID + 1) return 0;
  for (UINT id = uiFirstID; id <= uiLastID; ++id) {
    BOOL taken = FALSE;
    for (POSITION pos = lstCtrlBars.GetHeadPosition(); pos != nullptr && !taken;) {
      auto* bar = static_cast<CControlBar*>(lstCtrlBars.GetNext(pos));
      taken = bar->GetSafeHwnd() != nullptr && static_cast<UINT>(bar->GetDlgCtrlID()) == id;
    }
    if (!taken) return id;
    if (id == uiLastID) break;  // no wrap at the top of the id space
  }
  return 0;
}

void CPlxFrameCore::LoadUserToolbars() {
  if (m_uiUserToolbarFirst == (UINT)-1 || m_uiUserToolbarLast == (UINT)-1 ||
      m_uiUserToolbarLast < m_uiUserToolbarFirst)
    return;
  for (UINT id = m_uiUserToolbarFirst; id <= m_uiUserToolbarLast; ++id) {
    auto* bar = new CPlxToolBar;
    if (!bar->Create(m_pFrame, kUserBarStyle, id)) {
      delete bar;
    } else if (!bar->LoadState(m_strControlBarRegEntry, -1, (UINT)-1)) {
      bar->DestroyWindow();
      delete bar;
    } else {
      // The bar's state keeps its name beside the buttons; without it the bar would come back
      // with no title.
      CString key;
      key.Format("%sPlxToolBar-%d",
                 static_cast<LPCTSTR>(PlxGetRegPath(CPlxToolBar::m_strRegSection, m_strControlBarRegEntry)),
                 static_cast<int>(id));
      CPlxRegistryHolder holder;
      CPlxRegistry& reg = holder.Create(FALSE, TRUE);
      CString name;
      if (reg.Open(key) && reg.ReadString("Name", name)) bar->SetWindowText(name);
      bar->SetBarStyle(bar->GetBarStyle() | kUserBarStyleAdd);
      bar->EnableDocking(CBRS_ALIGN_ANY);
      m_pFrame->DockControlBar(bar);
      m_listUserDefinedToolbars.AddTail(bar);
    }
    if (id == m_uiUserToolbarLast) break;
  }
}

BOOL CPlxFrameCore::SaveUserToolbars(BOOL bFrameBarsOnly) {
  BOOL ok = TRUE;
  for (POSITION pos = m_listUserDefinedToolbars.GetHeadPosition(); pos != nullptr;) {
    auto* bar = static_cast<CPlxToolBar*>(m_listUserDefinedToolbars.GetNext(pos));
    if (bFrameBarsOnly && TopFrameOf(bar) != m_pFrame) continue;
    ok = bar->SaveState(m_strControlBarRegEntry, -1, (UINT)-1) && ok;
  }
  return ok;
}

CPlxToolBar* CPlxFrameCore::CreateNewToolBar(LPCTSTR lpszName) {
  const UINT id = GetFreeCtrlBarID(m_uiUserToolbarFirst, m_uiUserToolbarLast, m_listUserDefinedToolbars);
  if (id == 0) {
    CString message, text;
    message.LoadString(kRangeFullMessage);
    text.Format(CCheckedFormat::Fitted(message, "%d"),
                static_cast<int>(m_uiUserToolbarLast - m_uiUserToolbarFirst + 1));
    AfxMessageBox(text, MB_ICONINFORMATION);
    return nullptr;
  }
  auto* bar = new CPlxToolBar;
  if (!bar->Create(m_pFrame, kUserBarStyle, id)) {
    delete bar;
    return nullptr;
  }
  bar->SetWindowText(lpszName != nullptr ? lpszName : "");
  bar->SetBarStyle(bar->GetBarStyle() | kUserBarStyleAdd);
  bar->EnableDocking(CBRS_ALIGN_ANY);
  // In the middle of the frame's monitor's full-screen area (its work area less a caption).
  const RECT work = pictavo::user::MonitorOfWindow(m_pFrame->GetSafeHwnd()).work;
  const int caption = GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYFULLSCREEN);
  m_pFrame->FloatControlBar(
      bar, CPoint(work.left + (work.right - work.left) / 2, work.top + (work.bottom - work.top - caption) / 2),
      CBRS_ALIGN_TOP);
  m_pFrame->RecalcLayout(TRUE);
  m_listUserDefinedToolbars.AddTail(bar);
  return bar;
}

BOOL CPlxFrameCore::DeleteToolBar(CPlxToolBar* pBar) {
  POSITION pos = m_listUserDefinedToolbars.Find(pBar);
  if (pos == nullptr) return FALSE;
  m_listUserDefinedToolbars.RemoveAt(pos);
  pBar->RemoveStateFromRegistry(m_strControlBarRegEntry, -1, (UINT)-1);
  // A floating bar's frame goes with it: left alone, it would stay on the screen, empty, over the
  // bars beneath.
  const HWND floating = pBar->IsFloating() ? ::GetAncestor(pBar->GetSafeHwnd(), GA_ROOT) : nullptr;
  pBar->DestroyWindow();
  delete pBar;
  if (floating != nullptr && floating != m_pFrame->GetSafeHwnd() && ::IsWindow(floating))
    ::DestroyWindow(floating);
  m_pFrame->RecalcLayout(TRUE);
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Tear-off bars

void CPlxFrameCore::AddTearOffToolbar(CControlBar* pToolBar) {
  if (pToolBar != nullptr && m_listTearOffToolbars.Find(pToolBar) == nullptr)
    m_listTearOffToolbars.AddTail(pToolBar);
}

void CPlxFrameCore::RemoveTearOffToolbar(CControlBar* pToolBar) {
  if (POSITION pos = m_listTearOffToolbars.Find(pToolBar); pos != nullptr)
    m_listTearOffToolbars.RemoveAt(pos);
}

void CPlxFrameCore::LoadTearOffMenus() {
  while (!m_listTearOffToolbars.IsEmpty()) {
    auto* bar = static_cast<CControlBar*>(m_listTearOffToolbars.RemoveHead());
    if (bar->GetSafeHwnd() != nullptr) bar->DestroyWindow();
    delete bar;
  }
  for (int n = 0;; ++n) {
    CPlxRegistryHolder holder;
    CPlxRegistry& reg = holder.Create(FALSE, TRUE);
    if (!reg.Open(TearOffKey(n))) break;
    DWORD id = 0;
    CString name;
    CObject* object = nullptr;
    // Only toolbar kinds come back as bars: a stored record of any other class is refused before
    // it is made.
    if (!reg.ReadDword("ID", id) || !reg.ReadString("Name", name) ||
        !reg.ReadObject("State", object, RUNTIME_CLASS(CPlxToolBar)))
      break;
    auto* bar = dynamic_cast<CPlxToolBar*>(object);
    if (bar == nullptr || !bar->Create(m_pFrame, kUserBarStyle, id)) {
      delete object;
      break;
    }
    bar->SetWindowText(name);
    bar->SetBarStyle(bar->GetBarStyle() | kUserBarStyleAdd);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    m_pFrame->DockControlBar(bar);
    m_listTearOffToolbars.AddTail(bar);
  }
}

BOOL CPlxFrameCore::SaveTearOffMenus(BOOL bFrameBarsOnly) {
  {
    CPlxRegistryHolder holder;
    CPlxRegistry& reg = holder.Create(FALSE, FALSE);
    for (int n = 0; reg.DeleteKey(TearOffKey(n)); ++n) {
    }
  }
  // Keys are numbered in a row over the bars actually saved: loading stops at the first missing
  // number, so a skipped bar must not leave a gap.
  BOOL ok = TRUE;
  int n = 0;
  for (POSITION pos = m_listTearOffToolbars.GetHeadPosition(); pos != nullptr;) {
    auto* bar = static_cast<CControlBar*>(m_listTearOffToolbars.GetNext(pos));
    if (bFrameBarsOnly && TopFrameOf(bar) != m_pFrame) continue;
    CControlBarInfo info;
    bar->GetBarInfo(&info);
    CString name;
    if (bar->GetSafeHwnd() != nullptr) bar->GetWindowText(name);
    // A registry object per key: a key is created below the one the object holds open.
    CPlxRegistryHolder holder;
    CPlxRegistry& reg = holder.Create(FALSE, FALSE);
    const BOOL saved = reg.CreateKey(TearOffKey(n)) && reg.WriteDword("ID", info.m_nBarID) &&
                       reg.WriteString("Name", name) && reg.WriteObject("State", bar);
    if (!saved) {
      // A half-written key would stop loading there; it goes so the bars before it load whole.
      reg.DeleteKey(TearOffKey(n));
      ok = FALSE;
      continue;
    }
    ++n;
  }
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Docking state

BOOL CPlxFrameCore::IsDockStateValid(const CDockState& state) {
  // A bar the frame could not make this time is passed over when the state is applied; the
  // others keep their arrangement.
  BOOL any = FALSE;
  for (int i = 0; i < state.GetCount(); ++i) {
    CControlBarInfo* info = state.GetAt(i);
    if (info->m_bFloating) continue;
    CControlBar* bar = m_pFrame->GetControlBar(info->m_nBarID);
    if (bar == nullptr) continue;
    any = TRUE;
    if (info->m_bDocking && bar->m_pDockBar == nullptr) info->m_bDocking = FALSE;
  }
  return any;
}

void CPlxFrameCore::SetDockState(const CDockState& state) {
  // The bars take their most recent widths first, so the frame lays them out at those widths.
  for (int i = 0; i < state.GetCount(); ++i) {
    CControlBarInfo* info = state.GetAt(i);
    if (info->m_bDockBar) continue;
    if (CControlBar* bar = m_pFrame->GetControlBar(info->m_nBarID); bar != nullptr)
      bar->m_nMRUWidth = info->m_nMRUWidth;
  }
  // Floating frames come back inside the work area, sized as their first bar is now.
  for (int i = 0; i < state.GetCount(); ++i) {
    CControlBarInfo* info = state.GetAt(i);
    if (!info->m_bFloating && !(info->m_bDockBar && info->m_nBarID == AFX_IDW_DOCKBAR_FLOAT)) continue;
    CSize size(kMinFloatingReach, kMinFloatingReach);
    const UINT first =
        info->m_bDockBar ? (info->m_arrBarID.GetSize() > 0 ? info->m_arrBarID[0] : 0) : info->m_nBarID;
    if (CControlBar* bar = first != 0 ? m_pFrame->GetControlBar(first) : nullptr;
        bar != nullptr && bar->GetSafeHwnd() != nullptr) {
      CRect rect;
      bar->GetWindowRect(rect);
      size.cx = std::max(size.cx, rect.Width());
      size.cy = std::max(size.cy, rect.Height());
    }
    if (info->m_pointPos != CPoint(-1, -1)) info->m_pointPos = InsideWorkArea(info->m_pointPos, size);
    if (info->m_ptMRUFloatPos != CPoint(-1, -1))
      info->m_ptMRUFloatPos = InsideWorkArea(info->m_ptMRUFloatPos, size);
  }
  // The frame docks and floats every bar where the state says (rows, floating frames).
  m_pFrame->CFrameWnd::SetDockState(state);
  // Floating frames that hold a visible bar are laid out and shown without activation.
  for (CMiniDockFrameWnd* mini : m_pFrame->m_listFloating) {
    BOOL visible = FALSE;
    for (CControlBar* bar : mini->m_wndDockBar.m_arrBars)
      visible = visible || (bar != nullptr && (bar->GetStyle() & WS_VISIBLE) != 0);
    if (!visible) continue;
    mini->RecalcLayout(TRUE);
    // Laid out, the frame may be larger than its bar was guessed: it is moved in whole.
    CRect rect;
    mini->GetWindowRect(rect);
    if (const CPoint inside = InsideWorkArea(rect.TopLeft(), rect.Size()); inside != rect.TopLeft())
      mini->SetWindowPos(nullptr, inside.x, inside.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    mini->ShowWindow(SW_SHOWNA);
  }
  m_pFrame->m_nIdleFlags |= CFrameWnd::idleLayout | CFrameWnd::idleNotify;
  if (CWinApp* app = AfxGetApp();
      app != nullptr && (app->m_nCmdShow == SW_MINIMIZE || app->m_nCmdShow == SW_SHOWMINNOACTIVE))
    m_pFrame->m_nIdleFlags &= ~CFrameWnd::idleLayout;
}
