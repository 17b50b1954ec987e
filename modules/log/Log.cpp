#include "modules/log/Log.h"
#include "modules/log/LogText.h"

#include "platform/kernel/Path.h"
#include "platform/kernel/Process.h"
#include "platform/kernel/Wait.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace pictavo::log {
namespace {

// Beyond this many queued lines a stalled disk costs lines, never the caller's time.
constexpr size_t kMaxQueued = 20000;

// The log opened for appending and held shared for as long as it is open: several copies of
// the program may write to one log, and a copy trims it only while no other holds it. A log that
// was trimmed while this one waited for its hold is opened again. Only a file of the user's, in a
// folder of the user's, is written: never one reached through a link (another account may have
// put one at the log's name in a shared folder), a FIFO, or a file with a second name elsewhere.
int OpenShared(const std::string& path, std::string& why) {
  const uid_t user = ::geteuid();
  // The native path: a `\` in a name is part of it.
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    why = std::strerror(errno);
    return -1;
  }
  struct stat at {};
  if (::fstat(dir, &at) != 0 || at.st_uid != user) {
    ::close(dir);
    why = "its folder belongs to another account";
    return -1;
  }
  for (int attempt = 0; attempt < 10; ++attempt) {
    const int fd = ::openat(dir, name.c_str(),
                            O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
      why = errno == ELOOP ? "it is a link" : std::strerror(errno);
      break;
    }
    struct stat held {};
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != user || held.st_nlink != 1) {
      why = !S_ISREG(held.st_mode) ? "it is not a plain file"
            : held.st_uid != user  ? "it belongs to another account"
                                   : "it has another name elsewhere";
      ::close(fd);
      break;
    }
    (void)::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
    while (::flock(fd, LOCK_SH) != 0 && errno == EINTR) {
    }
    struct stat named {};
    if (::fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      ::close(dir);
      return fd;
    }
    ::close(fd);
    why = "it kept being replaced";
  }
  ::close(dir);
  return -1;
}

class LogWriter {
 public:
  static LogWriter& Instance() {
    static LogWriter writer;
    return writer;
  }

  ~LogWriter() {
    {
      std::lock_guard lock(m_lock);
      m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
  }

  bool Open(std::string path) {
    path = pictavo::path::ToNative(path);
    // The log names the user's photos and folders: readable by the user alone. Only the file
    // opened here, which is the user's own and reached through no link, has its mode changed.
    std::string why;
    const int fd = OpenShared(path, why);
    if (fd < 0) std::fprintf(stderr, "pictavo: the log %s is not used: %s\n", path.c_str(), why.c_str());
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) (void)::fchmod(fd, st.st_mode & 0700);
    FILE* file = fd >= 0 ? ::fdopen(fd, "ab") : nullptr;
    if (fd >= 0 && file == nullptr) ::close(fd);
    // One write per line: with O_APPEND, another copy's lines fall between lines, never inside one.
    if (file != nullptr) std::setvbuf(file, nullptr, _IOLBF, 1 << 16);
    std::lock_guard lock(m_lock);
    m_path = std::move(path);
    if (!file) return false;
    if (m_file) std::fclose(m_file);
    m_file = file;
    StartLocked();
    m_wake.notify_all();
    return true;
  }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"  // the format came as a CFormatText
  void Add(const char* kind, const char* format, va_list args) {
    char text[2048];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(text, sizeof text, format ? format : "", copy);
    va_end(copy);
    std::string body;
    if (n >= static_cast<int>(sizeof text)) {
      body.resize(n + 1);
      std::vsnprintf(body.data(), body.size(), format, args);
      body.resize(n);
    } else if (n > 0) {
      body.assign(text, n);
    }
    // One line per call: the caller's own line ends are not doubled.
#pragma GCC diagnostic pop
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();

    std::string line = Stamp();
    line += kind;
    line += EscapeControls(body);
    line += '\n';

    std::lock_guard lock(m_lock);
    if (m_queue.size() >= kMaxQueued) {
      ++m_dropped;
      return;
    }
    m_queue.push_back(std::move(line));
    ++m_addedTotal;
    StartLocked();
    m_wake.notify_one();
  }

  void Flush() {
    std::unique_lock lock(m_lock);
    if (!m_file) return;  // nothing can be written before the log is open
    const uint64_t target = m_addedTotal;
    m_wake.notify_all();
    m_flushed.wait(lock, [&] { return m_writtenTotal >= target || !m_file; });
  }

  std::string Path() {
    std::lock_guard lock(m_lock);
    return m_path;
  }

 private:
  static std::string Stamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return buf;
  }

  void StartLocked() {
    if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
  }

  void Run() {
    std::unique_lock lock(m_lock);
    for (;;) {
      m_wake.wait(lock, [&] { return m_stopping || (m_file && (!m_queue.empty() || m_dropped)); });
      if (m_file && (!m_queue.empty() || m_dropped)) {
        std::deque<std::string> batch;
        batch.swap(m_queue);
        const uint64_t dropped = m_dropped;
        m_dropped = 0;
        FILE* file = m_file;
        lock.unlock();
        for (const auto& line : batch) std::fwrite(line.data(), 1, line.size(), file);
        if (dropped)
          std::fprintf(file, "%s(%llu log lines dropped: the disk was too slow)\n", Stamp().c_str(),
                       static_cast<unsigned long long>(dropped));
        std::fflush(file);
        lock.lock();
        m_writtenTotal += batch.size();
        m_flushed.notify_all();
        continue;
      }
      if (m_stopping) break;
    }
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_flushed.notify_all();
  }

  std::mutex m_lock;
  std::condition_variable m_wake;
  std::condition_variable m_flushed;
  std::deque<std::string> m_queue;  // guarded by m_lock
  uint64_t m_addedTotal = 0;        // lines ever queued; guarded by m_lock
  uint64_t m_writtenTotal = 0;      // lines ever written; guarded by m_lock
  uint64_t m_dropped = 0;           // guarded by m_lock
  FILE* m_file = nullptr;           // guarded by m_lock; written only by the log thread once open
  std::string m_path;               // guarded by m_lock
  bool m_stopping = false;          // guarded by m_lock
  std::thread m_thread;
};

}  // namespace

void Flush() {
  LogWriter::Instance().Flush();
}

namespace {
std::mutex g_viewerLock;
std::string g_viewer = "xdg-open";  // guarded by g_viewerLock
}  // namespace

void SetViewerProgram(const char* program) {
  std::lock_guard lock(g_viewerLock);
  g_viewer = program && *program ? program : "xdg-open";
}

const char* CurrentPath() {
  thread_local std::string path;
  path = LogWriter::Instance().Path();
  return path.c_str();
}

}  // namespace pictavo::log

BOOL DeleteLogFileIfLarger(LPCSTR path, ULONGLONG maxBytes) {
  if (!path || !*path) return FALSE;
  const std::string native = pictavo::path::ToNative(path);
  const int fd = ::open(native.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return FALSE;
  BOOL deleted = FALSE;
  struct stat st {};
  // Another copy that writes to it holds it shared: its lines are not pulled from under it.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<ULONGLONG>(st.st_size) > maxBytes)
    deleted = ::unlink(native.c_str()) == 0 ? TRUE : FALSE;
  ::close(fd);
  return deleted;
}

BOOL OpenLogFile(LPCSTR path) {
  if (!path || !*path) return FALSE;
  return pictavo::log::LogWriter::Instance().Open(path) ? TRUE : FALSE;
}

void WriteLogValues(CFormatText format, ...) {
  va_list args;
  va_start(args, format);
  pictavo::log::LogWriter::Instance().Add("", format.GetText(), args);
  va_end(args);
}

void WriteErrorLogValues(CFormatText format, ...) {
  va_list args;
  va_start(args, format);
  pictavo::log::LogWriter::Instance().Add("ERROR: ", format.GetText(), args);
  va_end(args);
}

BOOL ShowLogFile() {
  const std::string path = pictavo::log::LogWriter::Instance().Path();
  if (path.empty()) return FALSE;
  pictavo::log::Flush();
  std::string viewer;
  {
    std::lock_guard lock(pictavo::log::g_viewerLock);
    viewer = pictavo::log::g_viewer;
  }
  // The viewer runs on its own; nobody waits for it.
  auto started = pictavo::kernel::StartProcess({viewer, path});
  if (!started) return FALSE;
  CloseHandle(started->hThread);
  CloseHandle(started->hProcess);
  return TRUE;
}

namespace pictavo::log {

std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto reference = [&](unsigned code) { out += "&#" + std::to_string(code) + ";"; };
  for (size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
      reference(byte);
    } else if (byte == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[at + 1]) <= 0x9F) {
      // U+0080..U+009F: terminals take some of them as the start of a command, as they take ESC.
      reference(static_cast<unsigned char>(text[++at]));
    } else {
      out += text[at];
    }
  }
  return out;
}

std::string OneLine(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  std::string line;
  line.reserve(text.size());
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\r' && text[at] != '\n') {
      line += text[at];
      continue;
    }
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    line += " / ";
  }
  return line;
}

}  // namespace pictavo::log
