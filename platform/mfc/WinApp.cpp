// CWinApp: start and end of the application, its message loop, message boxes, the wait cursor and
// the recent-file commands.
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Document.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/ProcessCommandLine.h"
#include "platform/mfc/CmdUI.h"
#include "platform/mfc/RecentFileList.h"
#include "platform/mfc/ThreadState.h"
#include "platform/mfc/Wnd.h"
#include "platform/res/Resources.h"
#include "platform/user/Dialog.h"

namespace {

// Carries a program from its entry point to its exit code around one application object, which
// must be constructed before AfxWinMain runs. AfxWinMain fills in the module, arguments and names
// the object still lacks, then calls InitApplication, InitInstance and Run; if either of the first
// two fails, it goes to ExitInstance instead. The free functions reach the object through this
// pointer and have a fallback for when it is null. Message texts pass through LoadFrameworkString,
// and nested wait cursors share one counter in the application object.
CWinApp* g_app = nullptr;  // the application object; set by its constructor before main

// The copy comes from strdup because CWinApp's destructor releases these texts with free.
char* Duplicate(const std::string& text) {
  return strdup(text.c_str());
}

// The executable's name without folder and extension.
std::string ExecutableName() {
  std::string name = pictavo::ExecutablePath();
  const size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  // Only the last extension goes, so "show.tar.gz" becomes "show.tar". A dot in first place is
  // kept, or ".show" would end up empty.
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name.empty() ? "Application" : name;
}

struct Prompt {
  UINT id;
  const char* text;
};
// Built-in English texts, the last resort of LoadFrameworkString. %1 and %2 are filled in by
// AfxFormatString1 and AfxFormatString2.
constexpr Prompt kPrompts[] = {
    {AFX_IDP_PARSE_INT, "Please enter an integer."},
    {AFX_IDP_PARSE_REAL, "Please enter a number."},
    {AFX_IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2."},
    {AFX_IDP_PARSE_REAL_RANGE, "Please enter a number between %1 and %2."},
    {AFX_IDP_PARSE_STRING_SIZE, "Please enter no more than %1 characters."},
    {AFX_IDP_PARSE_RADIO_BUTTON, "Please select a button."},
    {AFX_IDP_PARSE_BYTE, "Please enter an integer between 0 and 255."},
    {AFX_IDP_PARSE_UINT, "Please enter a positive integer."},
    {AFX_IDP_PARSE_DATETIME, "Please enter a date and/or time."},
    {AFX_IDP_PARSE_CURRENCY, "Please enter a currency."},
    {AFX_IDP_INTERNAL_FAILURE, "An unsupported operation was attempted."},
    {AFX_IDP_COMMAND_FAILURE, "Command failed."},
    {AFX_IDP_FAILED_MEMORY_ALLOC, "Insufficient memory available to perform operation."},
};

}  // namespace

namespace pictavo::mfc {

namespace {
// Atomic, so that one thread can set the source while another loads a string.
std::atomic<FrameworkTextSource> g_textSource{nullptr};
}  // namespace

void SetFrameworkTextSource(FrameworkTextSource source) {
  g_textSource = source;
}

// Tries the installed source, then the string resources, then kPrompts. An empty answer from the
// source counts as no translation and lets the search go on.
bool LoadFrameworkString(UINT id, CString& text) {
  if (const FrameworkTextSource source = g_textSource.load(); source != nullptr) {
    CString translated = source(id);
    if (!translated.IsEmpty()) {
      text = translated;
      return true;
    }
  }
  if (text.LoadString(id)) return true;
  for (const Prompt& prompt : kPrompts) {
    if (prompt.id == id) {
      text = prompt.text;
      return true;
    }
  }
  return false;
}

}  // namespace pictavo::mfc

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) {
  // The object constructed last becomes the application object.
  g_app = this;
  // The thread code must not delete this object, which is usually a global.
  m_bAutoDelete = FALSE;
  m_nThreadID = GetCurrentThreadId();
  pictavo::mfc::SetCurrentWinThread(this);
  // Copied because the destructor frees it. Without a name, AfxWinMain picks one later.
  if (lpszAppName) m_pszAppName = strdup(lpszAppName);
}

// Every text member is passed to free, so whatever is assigned to one must come from strdup or
// malloc, never from a literal.
CWinApp::~CWinApp() {
  delete m_pDocManager;
  m_pDocManager = nullptr;
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  for (LPCTSTR* text :
       {&m_pszAppName, &m_pszRegistryKey, &m_pszProfileName, &m_pszExeName, &m_pszHelpFilePath}) {
    free(const_cast<char*>(*text));
    *text = nullptr;
  }
  free(m_lpCmdLine);
  m_lpCmdLine = nullptr;
  // Leaves the pointer alone if another application object has taken over since.
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitApplication() {
  return TRUE;
}

BOOL CWinApp::InitInstance() {
  return TRUE;
}

int CWinApp::Run() {
  if (!m_pMainWnd) AfxPostQuitMessage(0);  // nothing would ever end the loop
  return CWinThread::Run();
}

// The recent files are written before the base class finishes the thread.
int CWinApp::ExitInstance() {
  SaveStdProfileSettings();
  return CWinThread::ExitInstance();
}

BOOL CWinApp::OnIdle(LONG lCount) {
  return CWinThread::OnIdle(lCount);
}

CWnd* CWinApp::OpenDocumentFile(LPCTSTR) {
  return nullptr;  // the program has no document classes
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
  if (!m_pRecentFileList)
    pCmdUI->Enable(FALSE);
  else
    m_pRecentFileList->UpdateMenu(pCmdUI);
}

// FALSE lets the command go on to other handlers. The index is the distance from the first ID, so
// ID_FILE_MRU_FILE1 + 2 opens entry 2, the third.
BOOL CWinApp::OnOpenRecentFile(UINT nID) {
  if (!m_pRecentFileList) return FALSE;
  const int index = static_cast<int>(nID - ID_FILE_MRU_FILE1);
  if (index < 0 || index >= m_pRecentFileList->GetSize()) return FALSE;
  // A copy, so the path stays valid if OpenDocumentFile changes the list.
  const CString path = (*m_pRecentFileList)[index];
  // A null result drops the entry. The OpenDocumentFile above returns null for any path, so a
  // program that wants to keep its entries must override it and return a window.
  if (!path.IsEmpty() && !OpenDocumentFile(path)) m_pRecentFileList->Remove(index);
  return TRUE;
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
  if (m_pRecentFileList) m_pRecentFileList->Add(lpszPathName);
}

// Zero leaves things as they are, including a list made earlier. Otherwise a new list replaces the
// old one and is read from the profile at once.
void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  if (nMaxMRU == 0) return;
  delete m_pRecentFileList;
  m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", static_cast<int>(nMaxMRU));
  m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings() {
  if (m_pRecentFileList) m_pRecentFileList->WriteList();
}

// Sorts each argument after the program name into flag or plain parameter and hands it on without
// its leading '-' or '/' if it is a flag.
void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  for (int i = 1; i < m_argc; ++i) {
    const char* param = m_argv[i];
    const BOOL last = i + 1 == m_argc;
    BOOL flag = FALSE;
    // A leading '-' makes a flag without a look at the file system, so a file named "-a" has to be
    // given as "./-a".
    if (param[0] == '-') {
      flag = TRUE;
    } else if (param[0] == '/' && param[1] != '\0' && !std::strchr(param + 1, '/')) {
      // "/setup" is a flag, "/home/user/show.r7m" and "/tmp" are paths.
      flag = GetFileAttributes(param) == INVALID_FILE_ATTRIBUTES;
    }
    rCmdInfo.ParseParam(flag ? param + 1 : param, flag, last);
  }
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT) {
  HWND owner = nullptr;
  if (CWnd* mainWnd = AfxGetMainWnd(); mainWnd && mainWnd->GetSafeHwnd()) {
    // The owner is the popup used last, so a box raised from within a dialog blocks that dialog
    // and not only the main window behind it.
    owner = ::GetLastActivePopup(mainWnd->m_hWnd);
    // A hidden owner is replaced by the main window, or by none if that is hidden as well.
    if (owner && !::IsWindowVisible(owner)) owner = mainWnd->IsWindowVisible() ? mainWnd->m_hWnd : nullptr;
  }
  // Chooses an icon only if the caller gave none: MB_YESNO alone gets the question mark, while
  // MB_YESNO | MB_ICONSTOP stays as it is. Other button sets, such as MB_RETRYCANCEL, go without.
  if ((nType & MB_ICONMASK) == 0) {
    switch (nType & MB_TYPEMASK) {
      case MB_OK:
      case MB_OKCANCEL:
        nType |= MB_ICONEXCLAMATION;
        break;
      case MB_YESNO:
      case MB_YESNOCANCEL:
        nType |= MB_ICONQUESTION;
        break;
      default:
        break;
    }
  }
  return ::MessageBox(owner, lpszPrompt, m_pszAppName, nType);
}

// nCode is 1 to begin, -1 to end and 0 to show the current state again. Two nested waits count 1,
// 2, 1, 0, and the old cursor returns only at 0.
void CWinApp::DoWaitCursor(int nCode) {
  m_nWaitCursorCount += nCode;
  // A surplus end must not leave the counter negative, or the next begin would show no wait
  // cursor.
  if (m_nWaitCursorCount < 0) m_nWaitCursorCount = 0;
  if (m_nWaitCursorCount > 0) {
    HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    // Saved only on the step from 0 to 1. On a deeper level the previous cursor is normally the
    // wait cursor itself, and saving it would make it permanent.
    if (nCode > 0 && m_nWaitCursorCount == 1) m_hcurWaitCursorRestore = previous;
  } else {
    ::SetCursor(m_hcurWaitCursorRestore ? m_hcurWaitCursorRestore : ::LoadCursor(nullptr, IDC_ARROW));
  }
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const {
  // LR_SHARED leaves the icon in the system's hands, so callers must not destroy it.
  return static_cast<HICON>(::LoadImage(AfxFindResourceHandle(lpszResourceName, RT_GROUP_ICON),
                                        lpszResourceName, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}
HICON CWinApp::LoadIcon(UINT nIDResource) const {
  return LoadIcon(MAKEINTRESOURCE(nIDResource));
}
HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const {
  // A null module selects the predefined system icons.
  return static_cast<HICON>(::LoadImage(nullptr, lpszIconName, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}
HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const {
  return ::LoadCursor(AfxFindResourceHandle(lpszResourceName, RT_GROUP_CURSOR), lpszResourceName);
}
HCURSOR CWinApp::LoadCursor(UINT nIDResource) const {
  return LoadCursor(MAKEINTRESOURCE(nIDResource));
}
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const {
  return ::LoadCursor(nullptr, lpszCursorName);
}

CWinApp* AfxGetApp() {
  return g_app;
}

// Goes by the calling thread, so a thread with its own CWinThread gets that object's main window.
CWnd* AfxGetMainWnd() {
  CWinThread* thread = AfxGetThread();
  return thread ? thread->GetMainWnd() : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
  // Falls back to the executable's module until AfxWinMain has set m_hInstance.
  return g_app && g_app->m_hInstance ? g_app->m_hInstance : GetModuleHandle(nullptr);
}

LPCTSTR AfxGetAppName() {
  return g_app ? g_app->m_pszAppName : nullptr;
}

int AfxWinMain(int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  if (!app) {
    std::fprintf(stderr, "pictavo: the program has no application object\n");
    return -1;
  }
  // The window classes must exist before InitInstance, which may already open a dialog.
  pictavo::user::RegisterDialogClass();
  pictavo::user::RegisterControlClasses();
  app->m_hInstance = GetModuleHandle(nullptr);
  app->m_argc = argc;
  app->m_argv = argv;
  // Skips the program name; with argc 0 there is none, and starting at argv + 1 would run past the
  // end.
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  free(app->m_lpCmdLine);
  app->m_lpCmdLine = Duplicate(pictavo::kernel::JoinCommandLine(arguments));
  const std::string exe = ExecutableName();
  // Names set by the constructor or by a derived class are kept.
  if (!app->m_pszExeName) app->m_pszExeName = Duplicate(exe);
  if (!app->m_pszAppName) {
    CString title;
    // The title comes from the resources if they have one, else from the executable's name.
    app->m_pszAppName = Duplicate(title.LoadString(AFX_IDS_APP_TITLE) ? title.Str() : exe);
  }
  if (!app->m_pszProfileName) app->m_pszProfileName = Duplicate(exe + ".INI");
  // Done again here because the constructor recorded the thread it ran on, while the loop belongs
  // to the thread running this function.
  pictavo::mfc::SetCurrentWinThread(app);
  app->m_nThreadID = GetCurrentThreadId();
  if (!app->InitApplication() || !app->InitInstance()) {
    // After a failed start the main window, if it was made, is destroyed before ExitInstance,
    // whose result becomes the exit code.
    if (app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd()) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
  if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(lpszText, nType, nIDHelp);
  return ::MessageBox(nullptr, lpszText, nullptr, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  // A missing string is reported on stderr, but the box still appears.
  if (!pictavo::mfc::LoadFrameworkString(nIDPrompt, text))
    std::fprintf(stderr, "pictavo: AfxMessageBox: there is no string %u\n", nIDPrompt);
  // Without a help ID of its own, the box uses the prompt's ID.
  if (nIDHelp == static_cast<UINT>(-1)) nIDHelp = nIDPrompt;
  return AfxMessageBox(text, nType, nIDHelp);
}

// Replaces %1 and %2 in one pass: with "1" and "10", "between %1 and %2" becomes "between 1 and
// 10". Inserted text is not searched again, so a "%2" inside lpsz1 stays as it is.
void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2) {
  CString format;
  pictavo::mfc::LoadFrameworkString(nIDS, format);
  std::string out;
  const std::string& in = format.Str();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%' && i + 1 < in.size() && (in[i + 1] == '1' || in[i + 1] == '2')) {
      const char* value = in[i + 1] == '1' ? lpsz1 : lpsz2;
      // A null value removes its placeholder, which is what AfxFormatString1 does to any %2.
      if (value) out += value;
      ++i;
    } else {
      out += in[i];
    }
  }
  // Assigned last, so lpsz1 or lpsz2 may point into rString's own text.
  rString = out;
}

void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1) {
  AfxFormatString2(rString, nIDS, lpsz1, nullptr);
}

// Constructor and destructor form a pair around a scope, so the count is also restored when the
// scope is left early.
CWaitCursor::CWaitCursor() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
}
CWaitCursor::~CWaitCursor() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(-1);
}
// Shows the wait cursor again after something else, such as a message box, has changed it; the
// count stays the same.
void CWaitCursor::Restore() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(0);
}
