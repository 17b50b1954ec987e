// CWnd's core: the handle map, creation and subclassing, the window procedure, message-map
// dispatch, command and notification routing with reflection, and modal loops.
#include "platform/mfc/Wnd.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/base/ErrorCodes.h"
#include "platform/base/ErrorText.h"
#include "platform/base/Exceptions.h"
#include "platform/base/LastError.h"
#include "platform/mfc/CmdUI.h"
#include "platform/mfc/ThreadState.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/DialogScroll.h"
#include "platform/user/ModalLoop.h"

using pictavo::mfc::State;

// Carries window messages from the platform to CWnd objects, and back to the window's own
// procedure when no handler takes them. AfxWndProc finds the permanent object for a handle,
// AfxCallWndProc records the message and turns exceptions into results, and WindowProc tries
// OnWndMsg before DefWindowProc. Commands and notifications branch off to OnCommand and OnNotify,
// which offer them to the child control before OnCmdMsg routes them. These steps share the handle
// map, the superProcs table and the lastSent message in State(), so an object must be in the map
// before its window's messages can reach it.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

namespace {

// The message the window procedure handles, restored when it returns (even by an exception).
class CurrentMessage {
 public:
  // Messages nest: if a WM_COMMAND handler sends WM_SETTEXT, lastSent holds WM_SETTEXT during the
  // inner call and WM_COMMAND again afterwards, so a later Default() in the outer handler still
  // acts on the right message.
  CurrentMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
      : m_state(State()), m_saved(m_state.lastSent) {
    m_state.lastSent = MSG{hWnd, message, wParam, lParam, 0, {}};
    ++m_state.dispatchDepth;
  }
  ~CurrentMessage() {
    --m_state.dispatchDepth;
    m_state.lastSent = m_saved;
  }
  // A copy would lower dispatchDepth and restore lastSent a second time.
  CurrentMessage(const CurrentMessage&) = delete;
  CurrentMessage& operator=(const CurrentMessage&) = delete;

 private:
  pictavo::mfc::ThreadState& m_state;
  MSG m_saved;
};

// A dialog that neither moved nor showed itself in WM_INITDIALOG is centred on its owner when
// that owner is disabled (a modal dialog) or when it has none.
struct InitDialogPlacement {
  RECT rect{};
  DWORD style = 0;
  // Must run before the WM_INITDIALOG handler, because After compares against this position and
  // style.
  void Before(CWnd* wnd) {
    wnd->GetWindowRect(&rect);
    style = wnd->GetStyle();
  }
  // Takes the handle and looks the object up again, because the handler may have deleted the
  // object that Before saw.
  void After(HWND hWnd) {
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (!wnd || (style & WS_VISIBLE)) return;
    if (wnd->GetStyle() & (WS_VISIBLE | WS_CHILD)) return;
    RECT now{};
    wnd->GetWindowRect(&now);
    // Only the top left corner is compared: a dialog at (100,100) that the handler merely makes
    // wider still gets centred, while one moved to (120,100) stays there.
    if (now.left != rect.left || now.top != rect.top) return;
    HWND owner = ::GetWindow(hWnd, GW_OWNER);
    // An enabled owner means the dialog is not modal, so it keeps its place.
    if (owner && ::IsWindowEnabled(owner)) return;
    if (!wnd->CheckAutoCenter()) return;
    wnd->CenterWindow();
  }
};

// A failure no handler was written for (a disk that answered what nobody checked) ends the message
// it came in, as the framework's own exceptions do, never the program with the user's work.
class UnexpectedFailure : public CException {
 public:
  // The user's text is the general failure line, a blank line and the reason; the raw what() text
  // goes to stderr only.
  explicit UnexpectedFailure(const std::exception& failure) {
    CString failed;
    if (!pictavo::mfc::LoadFrameworkString(AFX_IDP_COMMAND_FAILURE, failed)) failed = "Command failed.";
    m_text = std::string(failed.View()) + "\n\n" + Reason(failure);
    std::fprintf(stderr, "pictavo: a message handler failed: %s\n", failure.what());
  }
  // A text longer than the buffer is cut to nMaxError - 1 characters plus the terminator, and the
  // result is still TRUE.
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const override {
    if (pnHelpContext != nullptr) *pnHelpContext = 0;
    if (lpszError == nullptr || nMaxError == 0) return FALSE;
    std::snprintf(lpszError, nMaxError, "%s", m_text.c_str());
    return TRUE;
  }

 private:
  // An error of the system in the program's words for it, with the file it was about.
  static std::string Reason(const std::exception& failure) {
    const auto* system = dynamic_cast<const std::system_error*>(&failure);
    // Only codes of these two categories are treated as errno values; a number from another
    // category would be translated into an unrelated message.
    if (system == nullptr || (system->code().category() != std::generic_category() &&
                              system->code().category() != std::system_category()))
      return failure.what();
    // An error the platform has no code for keeps the system's own words.
    const DWORD error = pictavo::ErrorFromErrno(system->code().value());
    std::string reason =
        error == ERROR_GEN_FAILURE ? system->code().message() : pictavo::SystemErrorText(error);
    if (const auto* file = dynamic_cast<const std::filesystem::filesystem_error*>(&failure);
        file != nullptr && !file->path1().empty())
      reason = file->path1().string() + ": " + reason;
    return reason;
  }

  std::string m_text;
};

}  // namespace

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  CurrentMessage current(hWnd, nMsg, wParam, lParam);
  InitDialogPlacement placement;
  if (nMsg == WM_INITDIALOG) placement.Before(pWnd);
  // A dialog's own scroll bars move its contents, whatever the program's handlers would make of them.
  if (::ScrollDialogContents(hWnd, nMsg, wParam, lParam)) return 0;
  LRESULT result = 0;
  try {
    // After this call only hWnd and the message values are used, not pWnd.
    result = pWnd->WindowProc(nMsg, wParam, lParam);  // may delete pWnd
  } catch (CException* e) {
    pictavo::ExceptionLink link(e);
    const MSG msg{hWnd, nMsg, wParam, lParam, 0, {}};
    CWinThread* thread = AfxGetThread();
    // Without a thread object to decide, a failed WM_CREATE answers -1, which makes the window's
    // creation fail, and other messages answer 0.
    result = thread ? thread->ProcessWndProcException(e, &msg) : (nMsg == WM_CREATE ? -1 : 0);
  } catch (const std::exception& failure) {
    // Wrapped as a CException so that ProcessWndProcException handles it in the same way as the
    // framework's own exceptions.
    auto* e = new UnexpectedFailure(failure);
    pictavo::ExceptionLink link(e);
    const MSG msg{hWnd, nMsg, wParam, lParam, 0, {}};
    CWinThread* thread = AfxGetThread();
    result = thread ? thread->ProcessWndProcException(e, &msg) : (nMsg == WM_CREATE ? -1 : 0);
  }
  // Also reached when the handler threw and the exception was dealt with above.
  if (nMsg == WM_INITDIALOG) placement.After(hWnd);
  return result;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
  if (!wnd || wnd->m_hWnd != hWnd) {
    // The object is gone but the window is not: its own procedure carries on.
    auto& supers = State().superProcs;
    auto it = supers.find(hWnd);
    WNDPROC super = it != supers.end() ? it->second : nullptr;
    // The procedure was copied out first, so this last message is still forwarded. The entry must
    // go now because the system may reuse the handle for another window.
    if (nMsg == WM_NCDESTROY && it != supers.end()) supers.erase(it);
    return super ? CallWindowProc(super, hWnd, nMsg, wParam, lParam)
                 : ::DefWindowProc(hWnd, nMsg, wParam, lParam);
  }
  return AfxCallWndProc(wnd, hWnd, nMsg, wParam, lParam);
}

CWnd::CWnd() = default;

CWnd::~CWnd() {
  // Only the permanent object owns its window; destroying a temporary one leaves the window alone.
  // Virtual calls made from here reach CWnd's own versions, so a derived PostNcDestroy does not
  // run.
  if (m_hWnd && State().windows.FindPermanent(m_hWnd) == this) {
    DestroyWindow();
    if (m_hWnd) Detach();  // a window of another thread, or one that refused to go
  }
}

// An attached object takes precedence over a temporary one. A newly made temporary is handed over
// to the map, so callers must not delete it or keep the pointer beyond DeleteTempMap.
CWnd* CWnd::FromHandle(HWND hWnd) {
  if (!hWnd) return nullptr;
  auto& map = State().windows;
  if (CWnd* wnd = map.FindPermanent(hWnd)) return wnd;
  if (CWnd* wnd = map.FindTemporary(hWnd)) return wnd;
  auto temporary = std::make_unique<CWnd>();
  temporary->m_hWnd = hWnd;
  return map.AddTemporary(hWnd, std::move(temporary));
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  return hWnd ? State().windows.FindPermanent(hWnd) : nullptr;
}

void CWnd::DeleteTempMap() {
  pictavo::mfc::DeleteTempObjects();
}

BOOL CWnd::Attach(HWND hWndNew) {
  if (!hWndNew) return FALSE;
  auto& map = State().windows;
  CWnd* owner = map.FindPermanent(hWndNew);
  if (owner && owner != this) return FALSE;  // the window has an object already
  m_hWnd = hWndNew;
  map.SetPermanent(hWndNew, this);
  return TRUE;
}

// The window lives on and the caller gets its handle. Later messages no longer find this object,
// and AfxWndProc falls back to superProcs or the default procedure.
HWND CWnd::Detach() {
  HWND hWnd = m_hWnd;
  if (hWnd) State().windows.RemovePermanent(hWnd, this);
  m_hWnd = nullptr;
  return hWnd;
}

void CWnd::PreSubclassWindow() {}

// Returns an address because SubclassWindow stores through it and UnsubclassWindow clears through
// it. An override can keep the pointer somewhere other than m_pfnSuper.
WNDPROC* CWnd::GetSuperWndProcAddr() {
  return &m_pfnSuper;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  // Attaching comes before the procedure is switched, so AfxWndProc finds the object from the
  // first message on. PreSubclassWindow therefore has a valid m_hWnd while the old procedure is
  // still in place.
  if (!::IsWindow(hWnd) || !Attach(hWnd)) return FALSE;
  PreSubclassWindow();
  auto old =
      reinterpret_cast<WNDPROC>(SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
  // A window may run AfxWndProc already. Saving that as the old procedure would make DefWindowProc
  // call back into AfxWndProc without end.
  if (old != AfxWndProc) {
    *GetSuperWndProcAddr() = old;
    // This second copy is keyed by handle and outlives the object, for messages that arrive after
    // the object is gone.
    State().superProcs[hWnd] = old;
  }
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  HWND control = pParent ? ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)) : nullptr;
  return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd) return nullptr;
  WNDPROC* super = GetSuperWndProcAddr();
  // With no saved procedure the window keeps the one it has, and only the table entry and the
  // attachment are dropped.
  if (*super) {
    SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*super));
    *super = nullptr;
  }
  // Must precede Detach, which clears m_hWnd.
  State().superProcs.erase(m_hWnd);
  return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // A class background may be a system colour index plus one instead of a real brush, which keeps
  // index 0 distinct from no brush.
  if (!cs.lpszClass)
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_WINDOW + 1)));
  return TRUE;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // The rectangle's corners become a size: {10, 20, 110, 70} gives x 10, y 20, width 100, height
  // 50. The id travels in the menu argument, which is where a child window's id belongs.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, pParentWnd->GetSafeHwnd(),
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x,
                    int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  // Filled by position in CREATESTRUCT's order, which puts height before width and y before x.
  CREATESTRUCT cs{lpParam, AfxGetInstanceHandle(),     nIDorHMenu,     hWndParent,    nHeight,  nWidth, y,
                  x,       static_cast<LONG>(dwStyle), lpszWindowName, lpszClassName, dwExStyle};
  // An override may edit cs, and the window is created from cs, not from the original arguments.
  if (!PreCreateWindow(cs)) {
    // An object that deletes itself in PostNcDestroy is released on failure too, so the caller
    // must not touch such an object after FALSE.
    PostNcDestroy();
    return FALSE;
  }
  pictavo::mfc::BeginCreateHook(this);
  HWND hWnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x,
                               cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // A window that never got as far as the hook had no WM_NCDESTROY to clean up after it.
  if (!pictavo::mfc::EndCreateHook()) PostNcDestroy();
  // Tests the local handle because PostNcDestroy may already have deleted this object.
  return hWnd != nullptr;
}

BOOL CWnd::DestroyWindow() {
  HWND hWnd = m_hWnd;
  if (!hWnd) return FALSE;
  // Determined beforehand, since the object may no longer exist after the call below. A temporary
  // object does not go with its window, so it must drop the dead handle itself.
  const bool permanent = FromHandlePermanent(hWnd) == this;
  const BOOL result = ::DestroyWindow(hWnd);  // may delete this object (PostNcDestroy)
  if (!permanent) Detach();
  return result;
}

void CWnd::PostNcDestroy() {}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC super = *GetSuperWndProcAddr();
  if (super) return ::CallWindowProc(super, m_hWnd, message, wParam, lParam);
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Repeats the recorded message, so changes a handler made to its own parameters have no effect
// here.
LRESULT CWnd::Default() {
  const MSG& msg = State().lastSent;
  return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

// Points at the shared slot, which changes with each nested message; copy it to keep the values.
const MSG* CWnd::GetCurrentMessage() {
  return &State().lastSent;
}

// FALSE means not handled and leaves *pResult untouched, so WindowProc goes on to DefWindowProc.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT result = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    result = 1;
  } else if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header || !OnNotify(wParam, lParam, &result)) return FALSE;
  } else {
    // The separate colour messages share one map entry: WM_CTLCOLOREDIT is looked up as
    // WM_CTLCOLOR first, then under its own number. The handler still receives the real message in
    // the call.
    UINT key = message;
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
      key = WM_CTLCOLOR;
    else if (message >= WM_REFLECT_BASE + WM_CTLCOLORMSGBOX && message <= WM_REFLECT_BASE + WM_CTLCOLORSTATIC)
      key = WM_REFLECT_BASE + WM_CTLCOLOR;
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(key);
    if (!entry && key != message) entry = FindMessageEntry(message);
    if (!entry) return FALSE;
    AFX_CALL call{message, wParam, lParam, 0, 0, nullptr, 0};
    // A handler can decline the message, which then gets the default processing.
    if (!entry->pfn(this, call)) return FALSE;
    result = call.lResult;
  }
  if (pResult) *pResult = result;
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low word is the id and the high word the code: 0x03000064 is code 0x0300 (EN_CHANGE) from
  // control 100.
  const UINT nID = LOWORD(wParam);
  auto control = reinterpret_cast<HWND>(lParam);
  int code = HIWORD(wParam);
  if (!control) {
    if (nID == 0) return FALSE;
    // A menu item or accelerator whose command became disabled does nothing.
    pictavo::mfc::TestCmdUI state;
    state.m_nID = nID;
    OnCmdMsg(nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr);
    if (!state.m_bEnabled) return TRUE;
    // The high word is 0 for a menu and 1 for an accelerator; both become the same code for the
    // message maps.
    code = CN_COMMAND;
  } else {
    // Control notifications caused by UpdateData's own changes are not the user's.
    if (State().lockoutNotifyWindow == m_hWnd) return TRUE;
    if (CWnd* child = FromHandlePermanent(control)) {
      LRESULT result = 0;
      if (child->OnChildNotify(WM_COMMAND, wParam, lParam, &result)) return TRUE;
    }
    // Tested only after reflection, so a control without an id can still handle its own
    // notification.
    if (nID == 0) return FALSE;
  }
  return OnCmdMsg(nID, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  HWND control = header->hwndFrom;
  // The window's own id, cut to 16 bits, is preferred, so an id of -1 is routed as 65535. The
  // header's idFrom serves when the handle is null or no longer a window.
  const UINT nID = control && ::IsWindow(control) ? static_cast<WORD>(::GetDlgCtrlID(control))
                                                  : static_cast<UINT>(header->idFrom);
  if (CWnd* child = FromHandlePermanent(control))
    if (child->OnChildNotify(WM_NOTIFY, static_cast<WPARAM>(nID), lParam, pResult)) return TRUE;
  AFX_NOTIFY notify{pResult, header};
  // Packs both parts into one code: NM_CLICK (-2) has the low word 0xFFFE and WM_NOTIFY is 0x4E,
  // giving 0x004EFFFE.
  return OnCmdMsg(nID, static_cast<int>(MAKELONG(LOWORD(header->code), WM_NOTIFY)), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
      // The qualified call skips OnWndMsg overrides, so a reflected message goes straight to the
      // map search.
      return CWnd::OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    case WM_COMMAND:
      // Reflected entries are looked up under id 0, and the high word keeps them apart from
      // ordinary commands. The qualified call avoids an override that would route the code on to
      // other objects.
      if (CCmdTarget::OnCmdMsg(0, static_cast<int>(MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND)),
                               nullptr, nullptr)) {
        if (pResult) *pResult = 1;
        return TRUE;
      }
      return FALSE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      LRESULT ignored = 0;
      // Handlers write through this pointer, so a caller without a result still needs a place for
      // it.
      AFX_NOTIFY notify{pResult ? pResult : &ignored, header};
      return CCmdTarget::OnCmdMsg(
          0, static_cast<int>(MAKELONG(LOWORD(header->code), WM_REFLECT_BASE + WM_NOTIFY)), &notify, nullptr);
    }
    default:
      if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        return CWnd::OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
      return FALSE;
  }
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  CWnd* child = FromHandlePermanent(hWndChild);
  return child ? child->SendChildNotifyLastMsg(pResult) : FALSE;
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
  const MSG msg = State().lastSent;
  return OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
  return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
    if (CWnd* wnd = FromHandlePermanent(hWnd))
      if (wnd->PreTranslateMessage(pMsg)) return TRUE;
    // Checked after the window had its turn, so hWndStop itself is included. If it is not among
    // the parents, the walk ends at the top.
    if (hWnd == hWndStop) break;
  }
  return FALSE;
}

BOOL CWnd::PreTranslateInput(LPMSG lpMsg) {
  const UINT m = lpMsg->message;
  // Only keyboard and mouse messages may go to the dialog manager; others are left for normal
  // dispatch.
  if ((m < WM_KEYFIRST || m > WM_KEYLAST) && (m < WM_MOUSEFIRST || m > WM_MOUSELAST)) return FALSE;
  return IsDialogMessage(lpMsg);
}

BOOL CWnd::IsDialogMessage(LPMSG lpMsg) {
  return ::IsDialogMessage(m_hWnd, lpMsg);
}

BOOL CWnd::CheckAutoCenter() {
  return TRUE;
}

BOOL CWnd::ContinueModal() {
  return (m_nFlags & WF_CONTINUEMODAL) != 0;
}

void CWnd::EndModalLoop(int nResult) {
  // Stored even when the loop has already been told to end, so the last call decides the result,
  // while the wake-up is posted only once.
  m_nModalResult = nResult;
  if (m_nFlags & WF_CONTINUEMODAL) {
    m_nFlags &= ~WF_CONTINUEMODAL;
    PostMessage(WM_NULL);  // wakes the loop when this came from outside a message it dispatches
  }
}

int CWnd::RunModalLoop(DWORD dwFlags) {
  HWND hWnd = m_hWnd;
  bool showIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
  HWND parent = ::GetParent(hWnd);
  m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
  // Shows the window at most once, on the first idle moment or system key, so that it appears
  // after its pending messages are handled.
  auto show = [&] {
    if (!showIdle) return;
    showIdle = false;
    ShowWindow(SW_SHOWNORMAL);
    UpdateWindow();
  };
  pictavo::user::ModalLoop loop;
  // The window is tested first, so ContinueModal is asked only while it exists.
  loop.done = [&] { return !::IsWindow(hWnd) || !ContinueModal(); };
  loop.preTranslate = [&](MSG& msg) {
    State().msgCur = msg;
    if (msg.message == WM_SYSKEYDOWN) show();
    return AfxPreTranslateMessage(&msg) != FALSE;
  };
  loop.idle = [&](LONG count) {
    show();
    // The owner hears of idleness once per idle period, at count 0, and not on each further pass.
    if (!(dwFlags & MLF_NOIDLEMSG) && parent && count == 0)
      ::SendMessage(parent, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(hWnd));
    // Tested again because showing the window or the parent's handler may have destroyed it.
    if ((dwFlags & MLF_NOKICKIDLE) || !::IsWindow(hWnd)) return false;
    return ::SendMessage(hWnd, WM_KICKIDLE, MSGF_DIALOGBOX, count) != 0;
  };
  const bool ended = pictavo::user::RunModalLoop(loop);
  if (::IsWindow(hWnd)) m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
  return ended ? m_nModalResult : -1;
}
