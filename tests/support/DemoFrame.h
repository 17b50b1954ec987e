// What every demonstration program shares around its own windows: the command line (--log FILE,
// --resources DIR, --layout and the program's own options), the log file the tests read while it
// runs, the application object whose workspace keeps the program's settings apart from the other
// demonstrations', and the main window whose end ends the message loop.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "platform/mfc/Afx.h"
#include "platform/res/ResourceModule.h"
#include "tests/support/DemoLoop.h"
#include "toolkit/core/PlxWorkspace.h"

namespace pictavo::test {

// The demonstration's log: one line per call, flushed at once so that a test may read it while
// the program still runs.
inline std::ofstream& DemoLogFile() {
  static std::ofstream file;
  return file;
}

inline void DemoLog(const std::string& line) {
  DemoLogFile() << line << '\n';
  DemoLogFile().flush();
}

struct DemoOptions {
  std::string log;
  bool layout = false;  // write where things lie and quit, without a script
};

// Takes --log FILE, --resources DIR (resources are read from there) and --layout; any other
// option goes to `other` with the argument after it (null at the end), which answers how many
// arguments it took beyond the option's name (0 or 1), or -1 for an option it does not know.
// Opens the log unless `openLog` is false (a program that writes the program's own log there).
// False, with `usage` on standard error, without a log.
inline bool ParseDemoOptions(int argc, char** argv, const char* usage, DemoOptions& options,
                             const std::function<int(const std::string&, const char*)>& other = {},
                             bool openLog = true) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--log" && next) {
      options.log = argv[++i];
    } else if (a == "--resources" && next) {
      pictavo::res::SetResourceRoot(argv[++i]);
    } else if (a == "--layout") {
      options.layout = true;
    } else if (other) {
      const int taken = other(a, next);
      if (taken > 0) i += taken;
    }
  }
  if (!options.log.empty() && openLog) DemoLogFile().open(options.log, std::ios::trunc);
  if (options.log.empty() || (openLog && !DemoLogFile())) {
    std::fprintf(stderr, "usage: %s\n", usage);
    return false;
  }
  return true;
}

// The application object of a toolkit demonstration: its workspace keeps the program's state
// under its own profile name, in the registry when a key is given (else in the profile file),
// and its message boxes take `title` when one is given.
class CDemoWorkspace : public CPlxWorkspace {
 public:
  explicit CDemoWorkspace(const char* profile, const char* registryKey = nullptr,
                          const char* title = nullptr) {
    if (title != nullptr) {
      free(const_cast<LPTSTR>(m_pszAppName));
      m_pszAppName = strdup(title);
    }
    if (registryKey != nullptr) SetRegistryKey(registryKey);
    free(const_cast<LPTSTR>(m_pszProfileName));
    m_pszProfileName = strdup(profile);
  }
};

// The demonstration's main window over any window class of the library: when it is gone the
// message loop ends. The window object is main()'s and outlives the loop.
template <class TBase>
class CDemoFrame : public TBase {
 protected:
  void PostNcDestroy() override { PostQuitMessage(0); }
};

// A plain captioned top-level window at `rect` with an arrow cursor over `background`.
inline BOOL CreatePlainDemoWindow(CWnd& window, const char* title, const CRect& rect,
                                  HBRUSH background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)) {
  const CString cls = AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW), background);
  return window.CreateEx(0, cls, title, WS_POPUP | WS_CAPTION | WS_SYSMENU, rect, nullptr, 0);
}

// Moves a top-level window onto the work area and shrinks it to it where it is bigger, as the
// program keeps its own windows on the screen: on a small screen the caption and every edge
// stay where a user can reach them. A window that fits where it is stays there.
inline void KeepDemoWindowOnWorkArea(CWnd& window) {
  CRect outer, work;
  window.GetWindowRect(&outer);
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  const int width = std::min(outer.Width(), work.Width());
  const int height = std::min(outer.Height(), work.Height());
  const int x = std::max<int>(work.left, std::min<int>(outer.left, work.right - width));
  const int y = std::max<int>(work.top, std::min<int>(outer.top, work.bottom - height));
  if (x != outer.left || y != outer.top || width != outer.Width() || height != outer.Height())
    window.SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sizes a top-level window so that its client area holds `child` exactly.
inline void FitDemoWindowTo(CWnd& window, CWnd& child) {
  CRect inner, outer, client;
  child.GetWindowRect(&inner);
  window.GetWindowRect(&outer);
  window.GetClientRect(&client);
  window.SetWindowPos(nullptr, 0, 0, inner.Width() + outer.Width() - client.Width(),
                      inner.Height() + outer.Height() - client.Height(), SWP_NOMOVE | SWP_NOZORDER);
}

}  // namespace pictavo::test
