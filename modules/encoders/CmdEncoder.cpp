/*
 * Adapts a console run to the program being started and turns its output lines into progress.
 * PrepareArguments looks at the program's name and sets the two flags by which the line handlers
 * later choose a parser. Those handlers run on the reader thread, while setters and getters may be
 * called from elsewhere, so what both sides touch is guarded by m_progressLock.
 */
#include "modules/encoders/CmdEncoder.h"

#include <algorithm>
#include <cctype>

#include "modules/encoders/MkisoOpts.h"
#include "platform/kernel/Path.h"
#include "platform/user/Message.h"

namespace {

bool IsFfmpeg(std::string_view program) {
  std::string name(pictavo::path::FileName(program));
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name == "ffmpeg" || name == "ffmpeg.exe";
}

}  // namespace

CCmdEncoder::CCmdEncoder(_MEDIA_SOURCE* pSource) : m_pSource(pSource) {}

CCmdEncoder::~CCmdEncoder() {
  // Must happen in this destructor: the reader thread calls this class's overrides and uses its
  // members, which are gone once the base destructor runs.
  Shutdown();
}

void CCmdEncoder::SetProgressInfo(HWND hWnd, UINT nMessage) {
  std::lock_guard lock(m_progressLock);
  m_hWnd = hWnd;
  m_nMessage = nMessage;
}

void CCmdEncoder::SetProgressSink(std::function<void(const pictavo::encoders::Progress&)> sink) {
  std::lock_guard lock(m_progressLock);
  m_sink = std::move(sink);
}

pictavo::encoders::Progress CCmdEncoder::GetProgress() const {
  std::lock_guard lock(m_progressLock);
  return m_latest;
}

void CCmdEncoder::PrepareArguments(std::vector<std::string>& argv) {
  m_parser.Reset();
  {
    std::lock_guard lock(m_progressLock);
    m_latest = {};
    m_mkisoPrintSize = 0;
  }
  m_mkisoPercent = -1;
  m_readsMkiso = pictavo::encoders::IsMkisoProgram(argv.front());
  // A caller that passes its own "-progress" keeps its report: the lines then go to the base class
  // unparsed.
  m_readsProgress = IsFfmpeg(argv.front()) && std::find(argv.begin(), argv.end(), "-progress") == argv.end();
  if (!m_readsProgress) return;
  static const char* const kReportOptions[] = {"-hide_banner", "-nostdin", "-nostats", "-progress", "pipe:1"};
  // Right behind the program name, ahead of every input: "ffmpeg -i a b" becomes "ffmpeg
  // -hide_banner ... pipe:1 -i a b".
  argv.insert(argv.begin() + 1, std::begin(kReportOptions), std::end(kReportOptions));
}

DWORD CCmdEncoder::GetMkISOPrintSize() const {
  std::lock_guard lock(m_progressLock);
  return m_mkisoPrintSize;
}

void CCmdEncoder::OnStderrLine(std::string_view line) {
  CRedirector::OnStderrLine(line);
  if (!m_readsMkiso) return;
  if (const auto size = pictavo::encoders::ParseMkisoPrintSize(line)) {
    std::lock_guard lock(m_progressLock);
    if (!m_mkisoPrintSize) m_mkisoPrintSize = *size;
    return;
  }
  const std::optional<int> percent = pictavo::encoders::ParseMkisoPercent(line);
  // A repeated percentage is posted once; starting from -1 lets the first 0 through.
  if (!percent || *percent == m_mkisoPercent) return;
  m_mkisoPercent = *percent;
  HWND hWnd;
  UINT message;
  {
    std::lock_guard lock(m_progressLock);
    hWnd = m_hWnd;
    message = m_nMessage;
  }
  if (hWnd) PostMessage(hWnd, message, static_cast<WPARAM>(*percent), 0);
}

void CCmdEncoder::OnStdoutLine(std::string_view line) {
  if (m_readsMkiso) {
    CRedirector::OnStdoutLine(line);
    if (const auto size = pictavo::encoders::ParseMkisoPrintSize(line)) {
      std::lock_guard lock(m_progressLock);
      m_mkisoPrintSize = *size;  // the plain answer wins over the error-output line
    }
    return;
  }
  if (!m_readsProgress) {
    CRedirector::OnStdoutLine(line);
    return;
  }
  const std::optional<pictavo::encoders::Progress> report = m_parser.Feed(line);
  if (!report) return;
  HWND hWnd;
  UINT message;
  std::function<void(const pictavo::encoders::Progress&)> sink;
  {
    // Copied under the lock and used after it is released, so a sink may call GetProgress or
    // SetProgressSink without deadlocking. A sink replaced meanwhile can still get this report.
    std::lock_guard lock(m_progressLock);
    m_latest = *report;
    hWnd = m_hWnd;
    message = m_nMessage;
    sink = m_sink;
  }
  if (hWnd)
    PostMessage(hWnd, message, static_cast<WPARAM>(report->frames), static_cast<LPARAM>(report->bytes));
  if (sink) sink(*report);
}
