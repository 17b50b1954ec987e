/*
 * Gives two OLE in-place frame classes one behaviour: a macro writes the method bodies for both,
 * and these pass the work to the shared plxframe functions and to each frame's m_Impl. Translated
 * messages and commands go there first, and the base class gets them only when they are left
 * undecided. The state shared with other frames is g_pTopLevelFrame: activation stores the current
 * holder's window handle and takes its place, and deactivation or destruction hands the place back
 * through FrameBehind. A constructor that finds the toolbar messages unregistered registers them,
 * before its window can receive any.
 */
#include "toolkit/core/PlxOleIPFrameWnd.h"

#include "toolkit/bars/PlxPopupMenu.h"
#include "toolkit/bars/PlxToolBar.h"
#include "toolkit/core/PlxFrameRouting.h"

namespace {

// Runs when a frame is deactivated and when it is destroyed, so that an open popup menu does not
// stay on screen after the frame has lost its place. OnDestroy calls it first, while the frame's
// window, its m_Impl and its accelerators still exist for whatever the closing menu asks of them.
// OnActivate calls it even in customize mode, where only DeactivateMenu is skipped. With no popup
// open it does nothing, so a frame that is deactivated and then destroyed can run it twice.
void CloseOpenPopup() {
  // The pointer is a static member of the popup class and not part of a frame, so the menu found
  // here need not belong to the frame that is closing or losing activation; whichever popup is
  // tracked gets closed. Copying it to a local first makes the null test, the window test and the
  // send speak of one and the same object, even if handling the message changes the static member
  // meanwhile.
  CPlxPopupMenu* active = CPlxPopupMenu::m_pActiveTracked;
  // A menu object can exist without a window, so the handle is tested as well as the pointer.
  // WM_CLOSE is sent and not posted: the call returns only when the menu has handled it, and the
  // caller's next steps, giving back g_pTopLevelFrame and, in OnDestroy, DestroyAccelerators, run
  // after that. A posted message would reach the menu when those steps were already done. Nothing
  // reads the pointer after the send, so this works whether or not closing deletes the menu
  // object; keep it that way when adding code here.
  if (active != nullptr && active->GetSafeHwnd() != nullptr) active->SendMessage(WM_CLOSE);
}

// The frame that was the top-level frame before: the frame object still attached to that window.
CFrameWnd* FrameBehind(HWND hwnd) {
  // The former frame is remembered by window handle, not by pointer, because it may be destroyed
  // while this one is active, and a stale pointer could not be tested. A destroyed window fails
  // IsWindow and gives null. Windows may reuse a handle value, so a live window is not yet proof:
  // FromHandlePermanent returns only an object attached to the handle, not a temporary wrapper as
  // FromHandle would, and dynamic_cast turns an object that is no CFrameWnd into null.
  // RestoreTopLevelFrame accepts null and then leaves g_pTopLevelFrame empty.
  return hwnd != nullptr && ::IsWindow(hwnd) ? dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(hwnd))
                                             : nullptr;
}

}  // namespace

// The two in-place frames behave alike; their bodies are one text with the class names put in.
#define PLX_IMPLEMENT_OLE_FRAME(ClassName, BaseName)                                                      \
  IMPLEMENT_DYNCREATE(ClassName, BaseName)                                                                \
                                                                                                          \
  BEGIN_MESSAGE_MAP(ClassName, BaseName)                                                                  \
  ON_WM_MENUCHAR()                                                                                        \
  ON_WM_CLOSE()                                                                                           \
  ON_WM_ACTIVATE()                                                                                        \
  ON_WM_DESTROY()                                                                                         \
  ON_WM_SIZE()                                                                                            \
  ON_REGISTERED_MESSAGE(PLX_WM_CREATETOOLBAR, OnToolbarCreateNew)                                         \
  ON_REGISTERED_MESSAGE(PLX_WM_DELETETOOLBAR, OnToolbarDelete)                                            \
  END_MESSAGE_MAP()                                                                                       \
                                                                                                          \
  ClassName::ClassName() : m_Impl(this) {                                                                 \
    if (PLX_WM_RESETRPROMPT == 0) PlxRegisterToolbarMessages();                                           \
  }                                                                                                       \
                                                                                                          \
  ClassName::~ClassName() {                                                                               \
    if (g_pTopLevelFrame == this) g_pTopLevelFrame = nullptr;                                             \
  }                                                                                                       \
                                                                                                          \
  void ClassName::OnClosePopupMenu(CPlxPopupMenu* pMenu) {                                                \
    plxframe::ClosePopupMenu(pMenu, plxframe::Kind::kInPlace);                                            \
  }                                                                                                       \
                                                                                                          \
  BOOL ClassName::OnShowCustomizePane(CPlxPopupMenu* pMenu, UINT uiToolbarResId) {                        \
    m_Impl.AddHiddenToolbarButtons(pMenu, uiToolbarResId);                                                \
    return TRUE;                                                                                          \
  }                                                                                                       \
                                                                                                          \
  BOOL ClassName::OnShowPopupMenu(CPlxPopupMenu* pMenu) {                                                 \
    BOOL askHook = FALSE;                                                                                 \
    if (!plxframe::ShowPopupMenu(this, m_Impl, pMenu, askHook)) return FALSE;                             \
    return askHook ? OnBeforeShowPopupMenu(pMenu) : TRUE;                                                 \
  }                                                                                                       \
                                                                                                          \
  BOOL ClassName::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,                     \
                            CCreateContext* pContext) {                                                   \
    m_Impl.m_uiDefaultMenuResId = nIDResource;                                                            \
    return BaseName::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);                        \
  }                                                                                                       \
                                                                                                          \
  BOOL ClassName::PreTranslateMessage(MSG* pMsg) {                                                        \
    const plxframe::Routed routed = plxframe::PreTranslate(this, m_Impl, pMsg, plxframe::Kind::kInPlace); \
    if (routed.decided) return routed.result;                                                             \
    return BaseName::PreTranslateMessage(pMsg);                                                           \
  }                                                                                                       \
                                                                                                          \
  BOOL ClassName::OnCommand(WPARAM wParam, LPARAM lParam) {                                               \
    BOOL callBase = FALSE;                                                                                \
    const BOOL handled = plxframe::OnCommand(m_Impl, wParam, callBase);                                   \
    return callBase ? BaseName::OnCommand(wParam, lParam) : handled;                                      \
  }                                                                                                       \
                                                                                                          \
  void ClassName::WinHelp(DWORD_PTR dwData, UINT nCmd) {                                                  \
    plxframe::LogHelpRequest(dwData, nCmd);                                                               \
  }                                                                                                       \
                                                                                                          \
  LRESULT ClassName::OnMenuChar(UINT nChar, UINT, CMenu*) {                                               \
    if (plxframe::MenuCharHandled(m_Impl, nChar)) return MAKELRESULT(2, 0xFFFF);                          \
    return Default();                                                                                     \
  }                                                                                                       \
                                                                                                          \
  LRESULT ClassName::OnToolbarCreateNew(WPARAM, LPARAM lParam) {                                          \
    return plxframe::CreateToolbar(m_Impl, lParam);                                                       \
  }                                                                                                       \
                                                                                                          \
  LRESULT ClassName::OnToolbarDelete(WPARAM, LPARAM lParam) {                                             \
    return plxframe::DeleteToolbar(m_Impl, lParam);                                                       \
  }                                                                                                       \
                                                                                                          \
  void ClassName::OnClose() {                                                                             \
    m_Impl.OnCloseFrame();                                                                                \
    BaseName::OnClose();                                                                                  \
  }                                                                                                       \
                                                                                                          \
  void ClassName::RestoreTopLevelFrame() {                                                                \
    if (g_pTopLevelFrame == this) g_pTopLevelFrame = FrameBehind(m_hwndLastTopLevelFrame);                \
  }                                                                                                       \
                                                                                                          \
  void ClassName::OnActivate(UINT nState, CWnd*, BOOL) {                                                  \
    Default();                                                                                            \
    if (nState == WA_INACTIVE) {                                                                          \
      if (!CPlxToolBar::m_bCustomizeMode) m_Impl.DeactivateMenu();                                        \
      CloseOpenPopup();                                                                                   \
      RestoreTopLevelFrame();                                                                             \
      return;                                                                                             \
    }                                                                                                     \
    if (nState == WA_CLICKACTIVE) UpdateWindow();                                                         \
    if (g_pTopLevelFrame != this) {                                                                       \
      m_hwndLastTopLevelFrame = g_pTopLevelFrame != nullptr ? g_pTopLevelFrame->GetSafeHwnd() : nullptr;  \
      g_pTopLevelFrame = this;                                                                            \
    }                                                                                                     \
  }                                                                                                       \
                                                                                                          \
  void ClassName::OnDestroy() {                                                                           \
    CloseOpenPopup();                                                                                     \
    RestoreTopLevelFrame();                                                                               \
    m_Impl.DeactivateMenu();                                                                              \
    plxframe::DestroyAccelerators(this);                                                                  \
    BaseName::OnDestroy();                                                                                \
  }                                                                                                       \
                                                                                                          \
  void ClassName::OnSize(UINT nType, int cx, int cy) {                                                    \
    BaseName::OnSize(nType, cx, cy);                                                                      \
    plxframe::OnSize(this, nType);                                                                        \
  }

// Say frame A is g_pTopLevelFrame when B becomes active: B saves A's handle and puts itself in. A
// repeated activation of B skips that step, for otherwise B would save its own handle and lose A.
// On deactivation B puts A back, and the same call in OnDestroy then changes nothing, since the
// global no longer equals B. The destructor's check covers a frame deleted while it still holds
// the place. LoadFrame stores the menu resource id before the base creates the window, so that
// messages handled during creation find it; OnClose runs m_Impl's part before the base can destroy
// the frame.
PLX_IMPLEMENT_OLE_FRAME(CPlxOleIPFrameWnd, COleIPFrameWnd)
PLX_IMPLEMENT_OLE_FRAME(CPlxOleDocIPFrameWnd, COleDocIPFrameWnd)
