/*
 * Fetches a small version file on a worker thread, compares its two numbers with the program's own
 * and posts the outcome to a report window. The settings have to be loaded first, because without
 * an address no check starts. StartUpdateCheck copies the address, path, timeout and failure text
 * into a job, which the worker then owns while it downloads, judges and posts. The report window
 * is shared between the threads through an atomic handle that is read only when there is something
 * to post, so changing it during a download redirects the result.
 */
#include "controls/UpdateCheck.h"

#include <atomic>
#include <charconv>
#include <cstring>
#include <memory>
#include <string_view>

#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/base/ErrorCodes.h"
#include "platform/kernel/FileOperations.h"
#include "platform/kernel/Ini.h"
#include "platform/kernel/Thread.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/WinThread.h"
#include "platform/net/InternetSession.h"
#include "platform/user/User.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/UIHelpers.h"

namespace {

constexpr UINT IDS_VERSION_CHECK_FAILED = 57350;
constexpr char kSettingsSection[] = "Update";
constexpr char kUnreadable[] = "The version information on the server could not be read.\n";

std::atomic<HWND> g_hReportWnd{nullptr};

// A whole decimal number of a sane size; nothing for an empty, signed, partial or huge value.
bool ParseCount(const char* text, int& value) {
  const std::string_view digits(text);
  // Nine digits reach at most 999,999,999, which an int holds, so the conversion cannot overflow.
  // The digit test also refuses a leading minus, which from_chars would accept.
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size();
}

void PostFailure(const UpdateCheckJob& job, const CString& reason) {
  CString text;
  text.Format(job.strFailureFormat, job.strProductTitle.GetString(), reason.GetString());
  // The message is handled after this function has returned, so the text needs its own heap copy,
  // terminator included. A successful post hands it to the receiver; otherwise it is deleted here.
  auto* copy = new char[text.GetLength() + 1];
  std::memcpy(copy, text.GetString(), text.GetLength() + 1);
  const HWND target = GetUpdateReportWindow();
  // Nobody to take the text: it goes with the thread rather than being lost.
  if (target == nullptr || !::PostMessage(target, WM_VERSION_CHECK_FAILED, reinterpret_cast<WPARAM>(copy), 0))
    delete[] copy;
}

}  // namespace

UpdateCheckSettings& GetUpdateCheckSettings() {
  static UpdateCheckSettings settings;
  return settings;
}

void LoadUpdateCheckSettings() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return;
  UpdateCheckSettings& settings = GetUpdateCheckSettings();
  settings.strVersionFileURL = app->GetProfileString(kSettingsSection, "VersionFileURL", "");
  settings.strUpgradePageURL = app->GetProfileString(kSettingsSection, "UpgradePageURL", "");
  // The upgrade page read just above is the default here, so the order of these two lines matters.
  settings.strWebsiteURL = app->GetProfileString(kSettingsSection, "WebsiteURL", settings.strUpgradePageURL);
  const UINT timeout = app->GetProfileInt(kSettingsSection, "TimeoutMs", 15000);
  // A value out of range is replaced, not clamped: 50 and 200000 both give 15000. A negative entry
  // becomes a huge unsigned number and ends the same way.
  settings.dwTimeoutMs = timeout >= 100 && timeout <= 120000 ? timeout : 15000;
}

CString GetWebLinkText() {
  return GetUpdateCheckSettings().strUpgradePageURL;
}

void SetUpdateReportWindow(HWND hWnd) {
  g_hReportWnd.store(hWnd);
}

HWND GetUpdateReportWindow() {
  return g_hReportWnd.load();
}

VersionFacts JudgeVersionFile(LPCTSTR lpszPath) {
  VersionFacts facts;
  char version[64] = {};
  char build[64] = {};
  // A missing file, section or key yields the empty default, which ParseCount refuses. A value cut
  // to fit the buffer is still far over nine digits or characters and is refused too.
  GetPrivateProfileString(VERSION_FILE_SECTION, "version", "", version, sizeof version, lpszPath);
  GetPrivateProfileString(VERSION_FILE_SECTION, "build", "", build, sizeof build, lpszPath);
  if (!ParseCount(version, facts.nVersion) || !ParseCount(build, facts.nBuild)) {
    // The version may already have been stored when the build fails to parse; the reset keeps half
    // an answer from leaving with kUnknown.
    facts = VersionFacts{};
    return facts;
  }
  // With the program at 805 and 1805, a file saying 805 and 1806 is newer, and one saying 805 and
  // 1805 is current.
  facts.verdict = facts.nVersion > kProgramVersion || facts.nBuild > kProgramBuild ? VersionVerdict::kNewer
                                                                                   : VersionVerdict::kCurrent;
  return facts;
}

CString DownloadVersionFile(const CString& strURL, const CString& strLocalPath, DWORD dwTimeoutMs) {
  // Stands until something fails; each failure path overwrites it with its reason.
  CString result = "YES";
  CInternetSession session(nullptr, 1, PRE_CONFIG_INTERNET_ACCESS, nullptr, nullptr, 0);
  // The timeouts are set before OpenURL, which already connects and waits under them.
  session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, dwTimeoutMs);
  session.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, dwTimeoutMs);
  std::unique_ptr<CInternetFile> remote;
  // Written beside the final name and renamed over it, so a second check never reads half a file.
  CString partial;
  partial.Format("%s.%lu.part", strLocalPath.GetString(), static_cast<unsigned long>(GetCurrentThreadId()));
  try {
    remote.reset(session.OpenURL(strURL, 1, INTERNET_FLAG_RELOAD | INTERNET_FLAG_TRANSFER_BINARY));
    // An address that does not open as HTTP has no status to ask for. For HTTP, the test keeps a
    // server's error page from being saved as the version file.
    if (auto* http = dynamic_cast<CHttpFile*>(remote.get())) {
      DWORD status = 0;
      if (http->QueryInfoStatusCode(status) && status != HTTP_STATUS_OK) {
        result.Format(TranslateDictionaryFormat("The server answered with HTTP status %lu."),
                      static_cast<unsigned long>(status));
        result += "\n";
        return result;
      }
    }
    if (remote->GetLength() > kMaxVersionFileBytes) AfxThrowInternetException(1, ERROR_BUFFER_OVERFLOW);
    CFile local(partial, CFile::modeCreate | CFile::modeWrite);
    char block[512];
    for (UINT got = remote->Read(block, sizeof block); got != 0; got = remote->Read(block, sizeof block))
      local.Write(block, got);
    // The rename below would be refused while this handle still held the file open.
    local.Close();
    if (!MoveFileEx(partial, strLocalPath, MOVEFILE_REPLACE_EXISTING))
      AfxThrowFileException(CFileException::accessDenied, -1, strLocalPath);
  } catch (CException* e) {
    // If the exception supplies no text, the result is empty. That still differs from "YES", so
    // the caller treats it as a failure.
    char message[254] = {};
    e->GetErrorMessage(message, sizeof message);
    e->Delete();
    result = message;
    ::DeleteFile(partial);
  }
  return result;
}

UINT UpdateCheckThread(LPVOID pParam) {
  // Ownership is taken before anything else, so every return below frees the job.
  std::unique_ptr<UpdateCheckJob> job(static_cast<UpdateCheckJob*>(pParam));
  if (job == nullptr || job->strURL.IsEmpty()) return 0;
  const CString result = DownloadVersionFile(job->strURL, job->strLocalPath, job->dwTimeoutMs);
  if (result != "YES") {
    WriteLog("Update check failed: %s", result.GetString());
    PostFailure(*job, result);
    return 0;
  }
  const VersionFacts facts = JudgeVersionFile(job->strLocalPath);
  if (facts.verdict == VersionVerdict::kUnknown) {
    WriteLog("Update check: the version file says no version.");
    PostFailure(*job, kUnreadable);
    return 0;
  }
  const UINT message =
      facts.verdict == VersionVerdict::kNewer ? WM_NEW_VERSION_AVAILABLE : WM_VERSION_UP_TO_DATE;
  if (const HWND target = GetUpdateReportWindow())
    ::PostMessage(target, message, static_cast<WPARAM>(facts.nVersion), static_cast<LPARAM>(facts.nBuild));
  return 0;
}

BOOL CanCheckForUpdates() {
  // The first test asks Windows for its own view of the connection and does not contact the
  // server, so a check that starts can still fail.
  return InternetGetConnectedState(nullptr, 0) == 1 && !GetUpdateCheckSettings().strVersionFileURL.IsEmpty();
}

BOOL StartUpdateCheck(HWND hReportWnd) {
  if (!CanCheckForUpdates()) return FALSE;
  const UpdateCheckSettings& settings = GetUpdateCheckSettings();
  auto job = std::make_unique<UpdateCheckJob>();
  job->strURL = settings.strVersionFileURL;
  job->strLocalPath = GetProject()->Get_strTempFilePathBase() + "/" VERSION_FILE_NAME;
  job->dwTimeoutMs = settings.dwTimeoutMs;
  job->strFailureFormat = LoadLangFormat(IDS_VERSION_CHECK_FAILED);
  job->strProductTitle = GetProductTitle();
  // Set before the thread starts; a quick worker could otherwise finish, find no window and drop
  // its result.
  SetUpdateReportWindow(hReportWnd);
  // The job stays owned here until the thread exists, so a failed start frees it.
  if (AfxBeginThread(UpdateCheckThread, job.get()) == nullptr) return FALSE;
  // Gives up the pointer without touching the job, which the worker may already have deleted.
  job.release();
  return TRUE;
}
