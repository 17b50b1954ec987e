/*
 * Runs dvdauthor to build a DVD folder, waiting on the calling thread until it ends or the cancel
 * event is set. Meanwhile the runner's reader thread parses each output line and posts progress to
 * the window. A run counts as good only if the exit status is 0 and the main IFO file exists;
 * otherwise the reason is left in a per-thread string for fnDVDCompileLastError.
 */
#include "modules/encoders/DVDCompile.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <filesystem>

#include "modules/encoders/Redirector.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Wait.h"
#include "platform/user/Message.h"

namespace pictavo::encoders {

int DvdauthorWrittenMB(std::string_view line) {
  constexpr std::string_view kHead = "STAT: VOBU ";
  if (line.substr(0, kHead.size()) != kHead) return -1;
  const size_t at = line.find(" at ", kHead.size());
  if (at == std::string_view::npos) return -1;
  const char* first = line.data() + at + 4;
  const char* last = line.data() + line.size();
  int mb = 0;
  const auto [end, error] = std::from_chars(first, last, mb);
  // In "STAT: VOBU 123 at 45MB, 1 PGCs" the number starts four characters after the found " at "
  // and parsing stops at "MB", giving 45. A missing or overflowing number, or another unit, gives
  // -1.
  if (error != std::errc() || end == first || std::string_view(end, last - end).substr(0, 2) != "MB")
    return -1;
  return mb;
}

namespace {

// One text per thread, so it has to be read on the thread that ran the compile.
thread_local std::string t_lastError;

// dvdauthor with its progress lines turned into compile progress.
class CDVDCompiler : public CRedirector {
 public:
  CDVDCompiler(HWND hWnd, UINT nMessage, int64_t llTotalBytes)
      : m_hWnd(hWnd), m_nMessage(nMessage), m_llTotal(llTotalBytes) {}
  ~CDVDCompiler() override { Shutdown(); }

 protected:
  void OnStdoutLine(std::string_view line) override { Progress(line); }
  void OnStderrLine(std::string_view line) override { Progress(line); }

 private:
  void Progress(std::string_view line) {
    // Kept before any filtering, so the failure text can quote lines that are no progress.
    KeepLine(line);
    const int mb = DvdauthorWrittenMB(line);
    if (mb < 0 || m_llTotal <= 0 || !m_hWnd) return;
    // Multiplied in 64 bits before dividing, to keep the hundredths: 45 MB of 1,000,000,000 bytes
    // gives 471, or 4.71%. The cap holds when more is written than the total given.
    const int64_t done = std::min<int64_t>(10000, static_cast<int64_t>(mb) * 1048576 * 10000 / m_llTotal);
    // Posts only increases, so the bar never moves back and equal values don't flood the window.
    if (done <= m_lastPosted) return;
    m_lastPosted = static_cast<int>(done);
    PostMessage(m_hWnd, m_nMessage, static_cast<WPARAM>(done), 0);
  }

  HWND m_hWnd;
  UINT m_nMessage;
  int64_t m_llTotal;
  int m_lastPosted = -1;  // reader thread only
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n" + line;
  return text;
}

}  // namespace
}  // namespace pictavo::encoders

std::string fnDVDCompileLastError() {
  return pictavo::encoders::t_lastError;
}

int fnDVDCompile(LPCTSTR lpszXmlPath, LPCTSTR lpszDvdFolder, HANDLE hCancelEvent, UINT nMessage,
                 HWND hNotifyWnd, int64_t llTotalBytes, int nReserved) {
  using namespace pictavo::encoders;
  t_lastError.clear();
  if (lpszXmlPath == nullptr || lpszDvdFolder == nullptr || !*lpszXmlPath || !*lpszDvdFolder) {
    t_lastError = "no authoring description or DVD folder given";
    return -1;
  }
  const std::string xml = pictavo::path::ToNative(lpszXmlPath);
  const std::string folder = pictavo::path::ToNative(lpszDvdFolder);
  // dvdauthor adds to a VIDEO_TS it finds instead of replacing it, so a disc of an earlier run
  // would come out again: the compiler's own folders go first.
  std::error_code ignored;
  for (const char* sub : {"/VIDEO_TS", "/AUDIO_TS"}) std::filesystem::remove_all(folder + sub, ignored);
  CDVDCompiler compiler(hNotifyWnd, nMessage, llTotalBytes);
  if (!compiler.Open(std::vector<std::string>{"dvdauthor", "-o", folder, "-x", xml})) {
    t_lastError = std::string("dvdauthor cannot start: ") + compiler.m_pszError;
    return -1;
  }
  // The end event comes first because the lowest signalled index is returned: a compile that has
  // ended when cancel is also set is judged by its result.
  HANDLE handles[2] = {compiler.GetEndEvent(), hCancelEvent};
  const DWORD count = hCancelEvent ? 2 : 1;
  if (WaitForMultipleObjects(count, handles, FALSE, INFINITE) != WAIT_OBJECT_0) {
    // Set before the stop, so the runner can already see that the end was asked for.
    compiler.m_bUserCancel = TRUE;
    compiler.StopCmd();
    compiler.Close();
    t_lastError = "cancelled";
    return -1;
  }
  compiler.Close();
  DWORD exitCode = 0;
  compiler.GetExitCode(&exitCode);
  if (compiler.m_bError || exitCode != 0) {
    // The error text is dvdauthor's last line when it wrote any: said first, and once.
    std::vector<std::string> lines = compiler.GetLastLines();
    // Without this the same line would appear twice in the message, as the error text and as the
    // last line.
    if (!lines.empty() && lines.back() == compiler.m_pszError) lines.pop_back();
    t_lastError = std::string("dvdauthor failed: ") + compiler.m_pszError + Joined(lines);
    return -1;
  }
  struct stat info {};
  // Exit status 0 alone does not prove that a disc was written, so the file itself is looked for.
  if (stat((folder + "/VIDEO_TS/VIDEO_TS.IFO").c_str(), &info) != 0) {
    t_lastError = "dvdauthor ended without writing " + folder + "/VIDEO_TS" + Joined(compiler.GetLastLines());
    return -1;
  }
  return 0;
}
