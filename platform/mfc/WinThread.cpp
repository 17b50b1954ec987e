// CWinThread: starting threads, their message loop and the framework's pre-translation walk.
#include "platform/mfc/WinThread.h"

#include <condition_variable>
#include <mutex>

#include "platform/base/Exceptions.h"
#include "platform/kernel/Wait.h"
#include "platform/mfc/ThreadState.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"

// Starts threads, runs their message loops and ends them. CreateThread starts a suspended thread
// whose body is RunWinThread; this records the object in State(), makes the message queue, signals
// Startup, then runs the thread function or InitInstance and Run. On the creator's side
// ResumeThread waits for that signal. With m_bAutoDelete set the object is deleted at the thread's
// end, so after resuming, the creator can't rely on its pointer.
struct CWinThread::Startup {
  std::mutex lock;
  std::condition_variable changed;
  bool ready = false;  // guarded by lock

  void Signal() {
    std::lock_guard guard(lock);
    ready = true;
    changed.notify_all();
  }
  void Wait() {
    std::unique_lock guard(lock);
    // The predicate covers a Signal that came before the wait as well as spurious wakeups.
    changed.wait(guard, [this] { return ready; });
  }
};

namespace pictavo::mfc {

void SetCurrentWinThread(CWinThread* thread) {
  State().thread = thread;
}

}  // namespace pictavo::mfc

DWORD RunWinThread(CWinThread& thread) {
  using pictavo::mfc::State;
  // Set before any of the thread's own code runs, so that AfxGetThread already finds the object
  // there.
  State().thread = &thread;
  {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists from here on
  }
  // Comes after the peek: the creator may post messages as soon as it is released.
  if (auto startup = thread.m_startup) startup->Signal();
  // A destructor does the cleanup so that it also runs when AfxEndThread unwinds the stack. On a
  // normal return the exit code is computed first, while the object still exists.
  struct Leave {
    CWinThread& thread;
    ~Leave() {
      if (State().thread == &thread) State().thread = nullptr;
      thread.Delete();  // may delete the object: nothing touches it afterwards
    }
  } leave{thread};
  if (thread.m_pfnThreadProc) return thread.m_pfnThreadProc(thread.m_pThreadParams);
  // ExitInstance is called here just when InitInstance fails; otherwise Run calls it on WM_QUIT.
  return static_cast<DWORD>(thread.InitInstance() ? thread.Run() : thread.ExitInstance());
}

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID parameter)
    : m_pThreadParams(parameter), m_pfnThreadProc(proc) {}

CWinThread::~CWinThread() {
  // The handle is closed with the object, so code that waits on m_hThread must keep the object
  // alive, for instance by clearing m_bAutoDelete.
  if (m_hThread) CloseHandle(m_hThread);
  auto& state = pictavo::mfc::State();
  if (state.thread == this) state.thread = nullptr;
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES) {
  // Always created suspended, so the handle and id are in place before the thread can end.
  m_startup = std::make_shared<Startup>();
  pictavo::kernel::ThreadStart start;
  // The body holds a bare pointer to this object, which therefore must not be deleted before the
  // thread has finished with it.
  start.body = [this] { return RunWinThread(*this); };
  start.stackSize = nStackSize;
  start.suspended = true;
  DWORD id = 0;
  HANDLE handle = pictavo::kernel::StartThread(std::move(start), &id);
  if (!handle) {
    m_startup.reset();
    return FALSE;
  }
  m_hThread = handle;
  m_nThreadID = id;
  // Nothing after this may touch a member, since the running thread can already have deleted the
  // object.
  if (!(dwCreateFlags & CREATE_SUSPENDED)) ResumeThread();
  return TRUE;
}

int CWinThread::GetThreadPriority() {
  return ::GetThreadPriority(m_hThread);
}

BOOL CWinThread::SetThreadPriority(int nPriority) {
  return ::SetThreadPriority(m_hThread, nPriority);
}

DWORD CWinThread::ResumeThread() {
  auto startup = m_startup;  // the thread may delete this object once it runs
  const DWORD previous = ::ResumeThread(m_hThread);
  // A previous count of 1 means this call set the thread running. At 2 it is still suspended and
  // could not signal, so waiting would block. On later resumes ready is already true and Wait
  // returns at once.
  if (previous == 1 && startup) startup->Wait();
  return previous;
}

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostThreadMessage(m_nThreadID, message, wParam, lParam);
}

CWnd* CWinThread::GetMainWnd() {
  if (m_pActiveWnd) return m_pActiveWnd;
  if (m_pMainWnd) return m_pMainWnd;
  CWinApp* app = AfxGetApp();
  return app && app != this ? app->m_pMainWnd : nullptr;
}

BOOL CWinThread::InitInstance() {
  // Without an override the thread goes straight to ExitInstance and never enters the loop.
  return FALSE;
}

int CWinThread::Run() {
  BOOL idle = TRUE;
  LONG idleCount = 0;
  for (;;) {
    // On an empty queue OnIdle(0) returns TRUE and OnIdle(1) returns FALSE with the base version;
    // idle then ends and PumpMessage blocks until a message arrives.
    while (idle && !PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) idle = FALSE;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      // Just messages that count as activity start a new idle round from 0; a repaint, for one,
      // does not.
      if (IsIdleMessage(&m_msgCur)) {
        idle = TRUE;
        idleCount = 0;
      }
    } while (PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinThread::PumpMessage() {
  // m_msgCur still holds the WM_QUIT afterwards, and ExitInstance takes the exit code from it.
  if (!GetMessage(&m_msgCur, nullptr, 0, 0)) return FALSE;
  pictavo::mfc::State().msgCur = m_msgCur;
  if (!AfxPreTranslateMessage(&m_msgCur)) {
    TranslateMessage(&m_msgCur);
    DispatchMessage(&m_msgCur);
  }
  return TRUE;
}

BOOL CWinThread::DispatchThreadMessageEx(MSG* pMsg) {
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(pMsg->message, true);
  if (!entry) return FALSE;
  AFX_CALL call{pMsg->message, pMsg->wParam, pMsg->lParam, 0, 0, nullptr, 0};
  entry->pfn(this, call);
  return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  // A message without a window belongs to the thread itself; if the map has no entry for it, it
  // goes on to the walk below.
  if (!pMsg->hwnd && DispatchThreadMessageEx(pMsg)) return TRUE;
  CWnd* mainWnd = AfxGetMainWnd();
  if (CWnd::WalkPreTranslateTree(mainWnd->GetSafeHwnd(), pMsg)) return TRUE;
  // A modeless window outside the main window's tree still gets its accelerators.
  if (mainWnd && mainWnd->GetSafeHwnd() && pMsg->hwnd) {
    CWnd* wnd = CWnd::FromHandle(pMsg->hwnd);
    if (wnd->GetTopLevelParent() != mainWnd) return mainWnd->PreTranslateMessage(pMsg);
  }
  return FALSE;
}

BOOL CWinThread::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    CWnd* mainWnd = m_pMainWnd;
    if (mainWnd && mainWnd->GetSafeHwnd() && mainWnd->IsWindowVisible()) {
      AfxCallWndProc(mainWnd, mainWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
      mainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
    // Asks Run for a second round, in which the temporary objects are freed.
    return TRUE;
  }
  if (lCount == 1) pictavo::mfc::DeleteTempObjects();
  return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
  // Mouse moves that do not move, paints and the caret's blink leave the thread idle.
  if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
    const LONG pos = static_cast<LONG>(pMsg->lParam);
    // lParam packs both coordinates, so one comparison covers the position. The message is
    // compared too, because WM_MOUSEMOVE carries client coordinates and WM_NCMOUSEMOVE screen
    // coordinates.
    if (m_lastMouseMessage == pMsg->message && m_lastMousePos == pos) return FALSE;
    m_lastMouseMessage = pMsg->message;
    m_lastMousePos = pos;
    return TRUE;
  }
  return pMsg->message != WM_PAINT && pMsg->message != 0x0118;
}

// The code of the WM_QUIT that ended the loop; 0 when none did: a thread that never ran its loop
// (a dialog program) leaves there whatever a modal loop pumped last, which says nothing of how
// it ended.
int CWinThread::ExitInstance() {
  return m_msgCur.message == WM_QUIT ? static_cast<int>(m_msgCur.wParam) : 0;
}

LRESULT CWinThread::ProcessWndProcException(CException* e, const MSG* pMsg) {
  char text[512] = {};
  if (!e->GetErrorMessage(text, sizeof text))
    std::snprintf(text, sizeof text, "%s", "An unexpected error occurred.");
  AfxMessageBox(text, MB_ICONSTOP);
  // A result of -1 from WM_CREATE makes the window's creation fail.
  if (pMsg && pMsg->message == WM_CREATE) return -1;
  // Without this the area stays invalid and WM_PAINT returns at once, raising the same error box
  // again and again.
  if (pMsg && pMsg->message == WM_PAINT) ValidateRect(pMsg->hwnd, nullptr);
  return 0;
}

BOOL CWinThread::ProcessMessageFilter(int, LPMSG) {
  return FALSE;
}

void CWinThread::Delete() {
  if (m_bAutoDelete) delete this;
}

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  if (!pfnThreadProc) return nullptr;
  auto* thread = new CWinThread(pfnThreadProc, pParam);
  // Always suspended at first, so the priority is in place before the thread runs and the object
  // can't vanish before SetThreadPriority uses it.
  if (!thread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
    delete thread;
    return nullptr;
  }
  thread->SetThreadPriority(nPriority);
  if (!(dwCreateFlags & CREATE_SUSPENDED)) thread->ResumeThread();
  return thread;
}

CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  // Checked before the object is made, because the static_cast below verifies nothing.
  if (!pThreadClass || !pThreadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread))) return nullptr;
  auto* thread = static_cast<CWinThread*>(pThreadClass->CreateObject());
  if (!thread) return nullptr;
  thread->m_pThreadParams = nullptr;
  if (!thread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
    delete thread;
    return nullptr;
  }
  thread->SetThreadPriority(nPriority);
  if (!(dwCreateFlags & CREATE_SUSPENDED)) thread->ResumeThread();
  return thread;
}

CWinThread* AfxGetThread() {
  return pictavo::mfc::State().thread;
}

void AfxEndThread(UINT nExitCode, BOOL bDelete) {
  CWinThread* thread = AfxGetThread();
  // Clearing the flag first makes Delete leave the object alone during the unwinding; it then
  // belongs to whoever holds the pointer.
  if (thread && !bDelete) thread->m_bAutoDelete = FALSE;
  ExitThread(nExitCode);  // unwinds: the thread's start deletes the object on the way out
}

BOOL AfxPreTranslateMessage(MSG* pMsg) {
  if (CWinThread* thread = AfxGetThread()) return thread->PreTranslateMessage(pMsg);
  // A thread without a CWinThread has no main window to stop at, so the walk gets null.
  return CWnd::WalkPreTranslateTree(nullptr, pMsg);
}

BOOL AfxPumpMessage() {
  // Goes through the object so that an overridden PumpMessage takes effect; the code below does
  // the same work for threads that have none.
  if (CWinThread* thread = AfxGetThread()) return thread->PumpMessage();
  MSG msg;
  if (!GetMessage(&msg, nullptr, 0, 0)) return FALSE;
  pictavo::mfc::State().msgCur = msg;
  if (!AfxPreTranslateMessage(&msg)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return TRUE;
}

void AfxPostQuitMessage(int nExitCode) {
  PostQuitMessage(nExitCode);
}
