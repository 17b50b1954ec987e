/*
 * Finds out whether a copy already runs on this display and either registers this one or hands
 * over to the other. A starting copy calls Lock, then IsAnotherInstanceRunning, and after that
 * RegisterMainWindow to publish its window handle in the named mapping, or ActivatePrevious to
 * read that handle and send a path. The mutex has to stay held from the check to the registration,
 * or two copies starting together could both find no mapping. GetHandedOverPath serves the
 * receiving end of the hand-over.
 */
#include "shell/SingleInstance.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/FileMapping.h"
#include "platform/kernel/Mutex.h"
#include "platform/kernel/Wait.h"
#include "platform/mfc/Afx.h"
#include "platform/user/CrossProcess.h"
#include "platform/user/Message.h"
#include "platform/user/Window.h"

namespace {

// The mapping lives as long as the registering process: never closed during the run.
HANDLE g_hRegisteredMapping = nullptr;

}  // namespace

CSingleInstance::CSingleInstance(LPCTSTR lpszName)
    : m_strName(NameOnDisplay(lpszName, std::getenv("PICTAVO_DISPLAY"), std::getenv("DISPLAY"),
                              std::getenv("WAYLAND_DISPLAY"))) {
  // Created without taking ownership, so nothing is held until Lock; if creation fails, Lock
  // returns without waiting.
  m_hNamedMutex = CreateMutex(nullptr, FALSE, m_strName);
}

CString CSingleInstance::NameOnDisplay(LPCTSTR lpszName, LPCTSTR lpszChosen, LPCTSTR lpszX11,
                                       LPCTSTR lpszWayland) {
  const CString name(lpszName != nullptr ? lpszName : "");
  const auto given = [](LPCTSTR text) { return text != nullptr && *text != '\0'; };
  if (given(lpszChosen) && std::strcmp(lpszChosen, "headless") == 0) return name;
  std::string display;
  if (given(lpszX11)) {
    display = lpszX11;
    // The dot is looked for only after the last colon, so dots in a host name survive:
    // "host.local:10.0" has its colon at 10 and its dot at 13, and becomes "host.local:10".
    const size_t colon = display.rfind(':');
    if (const size_t dot = display.find('.', colon == std::string::npos ? 0 : colon);
        colon != std::string::npos && dot != std::string::npos)
      display.resize(dot);
  } else if (given(lpszWayland)) {
    display = lpszWayland;
  }
  if (display.empty()) return name;
  return name + "@" + CString(display.c_str());
}

CSingleInstance::~CSingleInstance() {
  // The mutex is released while its handle is still open; Unlock does nothing if it isn't held.
  Unlock();
  if (m_hNamedMutex != nullptr) CloseHandle(m_hNamedMutex);
}

void CSingleInstance::Lock() {
  // A second Lock is a no-op: a mutex counts its owner's waits, and Unlock releases just once.
  if (m_bLocked || m_hNamedMutex == nullptr) return;
  const DWORD result = WaitForSingleObject(m_hNamedMutex, INFINITE);
  // An abandoned mutex, whose holder ended without releasing it, still passes to this waiter and
  // must be released like any other.
  m_bLocked = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

void CSingleInstance::Unlock() {
  if (!m_bLocked) return;
  ReleaseMutex(m_hNamedMutex);
  m_bLocked = false;
}

BOOL CSingleInstance::GetHandedOverPath(const COPYDATASTRUCT* pRecord, CString& path) {
  path.Empty();
  if (pRecord == nullptr || pRecord->lpData == nullptr) return FALSE;
  const DWORD size = pRecord->cbData;
  if (size < 2 || size > kMaxHandOverBytes) return FALSE;  // at least one character and its zero
  const auto* bytes = static_cast<const char*>(pRecord->lpData);
  // The first zero must be the last byte: a path cut short or running on past its length is refused.
  if (std::memchr(bytes, '\0', size) != bytes + size - 1) return FALSE;
  // The length leaves out the zero: a record of 6 bytes holding "a.r7m" gives a path of 5
  // characters.
  path = CString(bytes, static_cast<int>(size - 1));
  return TRUE;
}

CString CSingleInstance::GetMappingName() const {
  return CString("SIC_MMF_") + m_strName;
}

HWND CSingleInstance::GetMainWindowHandle() const {
  CWnd* main = AfxGetMainWnd();
  return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

BOOL CSingleInstance::IsAnotherInstanceRunning() {
  // Only the mapping's existence counts here; its contents aren't read, and the handle is closed
  // at once so that this probe doesn't keep the name alive.
  HANDLE mapping = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, GetMappingName());
  if (mapping == nullptr) return FALSE;
  CloseHandle(mapping);
  return TRUE;
}

BOOL CSingleInstance::RegisterMainWindow() {
  // Whatever the outcome, the start-up of this copy is over: later copies must not wait for it
  // in Lock for as long as it runs.
  m_dwRegisterError = ERROR_SUCCESS;
  if (IsAnotherInstanceRunning()) {
    Unlock();
    return FALSE;
  }
  g_hRegisteredMapping =
      CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(DWORD), GetMappingName());
  if (g_hRegisteredMapping == nullptr) {
    // Read before Unlock, whose system call could replace the thread's last error.
    m_dwRegisterError = GetLastError();
    Unlock();
    return FALSE;
  }
  auto* view =
      static_cast<BYTE*>(MapViewOfFile(g_hRegisteredMapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 4));
  if (view != nullptr) {
    std::scoped_lock lock(m_viewLock);
    const auto handle = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(GetMainWindowHandle()));
    std::memcpy(view, &handle, sizeof handle);
    UnmapViewOfFile(view);
  }
  Unlock();
  return TRUE;
}

HWND CSingleInstance::ActivatePrevious(LPCTSTR lpszPath, DWORD dwData) {
  HANDLE mapping = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, GetMappingName());
  if (mapping == nullptr) return nullptr;
  auto* view = static_cast<BYTE*>(MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 4));
  if (view == nullptr) {
    CloseHandle(mapping);
    Unlock();
    return nullptr;
  }
  std::scoped_lock lock(m_viewLock);
  DWORD stored = 0;
  std::memcpy(&stored, view, sizeof stored);
  HWND hwnd = reinterpret_cast<HWND>(static_cast<UINT_PTR>(stored));
  if (hwnd != nullptr && IsWindow(hwnd)) {
    // If the running copy has a dialog open, that popup comes to the front rather than the window
    // it covers.
    HWND popup = GetLastActivePopup(hwnd);
    if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
    SetForegroundWindow(popup != nullptr ? popup : hwnd);
    if (lpszPath != nullptr) {
      std::string path(lpszPath);
      // The size counts the terminating zero, which GetHandedOverPath requires as the last byte.
      // SendMessage returns only after the receiver has handled the record, so the local string
      // outlives its use.
      COPYDATASTRUCT record{dwData, static_cast<DWORD>(path.size() + 1), path.data()};
      SendMessage(hwnd, WM_COPYDATA, reinterpret_cast<WPARAM>(GetMainWindowHandle()),
                  reinterpret_cast<LPARAM>(&record));
    }
  }
  UnmapViewOfFile(view);
  CloseHandle(mapping);
  Unlock();
  // Returned even when it no longer names a window, so the caller has to test it with IsWindow.
  return hwnd;
}
