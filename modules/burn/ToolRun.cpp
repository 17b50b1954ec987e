/*
 * Runs one external program at a time as a child process. Start spawns it with its standard
 * streams redirected, Feed pushes bytes into its input pipe, and Finish or Wait closes that pipe
 * and collects the exit code. The waits learn of the child's end through Ended, which alone reaps
 * it and clears m_pid, so an m_pid above zero means a child still has to be collected. Kill rests
 * on the same call and also runs from Start and the destructor, so a run does not outlive its
 * object. The text functions condense the kept standard error into a one-line reason.
 */
#include "modules/burn/ToolRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/FileHandle.h"
#include "platform/kernel/SpawnSetup.h"

extern char** environ;

namespace pictavo::burn {

namespace {

using pictavo::kernel::SpawnSetup;

constexpr int kWakeMs = 200;
constexpr int kTermGraceMs = 2000;

bool HasAny(const std::string& line, std::initializer_list<const char*> words) {
  for (const char* word : words)
    if (line.find(word) != std::string::npos) return true;
  return false;
}

bool NamesSeverity(const std::string& line) {
  return HasAny(line, {": FATAL :", ": SORRY :", ": FAILURE :"});
}

// A line with ": aborting :" is turned down even when it holds one of the words, because it tells
// that the program gave up and not why.
bool NamesError(const std::string& line) {
  return HasAny(line,
                {"ERROR", "Error", "error", "FAILURE", "FATAL", "SORRY", "failed", "cannot", "Cannot"}) &&
         !HasAny(line, {": aborting :"});
}

// The drive's own account of a failed command: the condition its additional sense names, as
// cdrdao prints it ("Additional sense indicates: Medium not present") or as a program words it. A
// line giving only the sense key ("sense key: 0x02: Not Ready") does not say what happened.
bool NamesSense(const std::string& line) {
  return HasAny(line, {"Additional sense", "asc 0x", "not present", "NOT PRESENT", "Not Present"});
}

}  // namespace

// For example "xorriso : FAILURE : Cannot write\nMedium not present" gives "xorriso : FAILURE :
// Cannot write (Medium not present)".
std::string ReasonLine(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    line.erase(line.begin(), std::find_if(line.begin(), line.end(), notSpace));
    line.erase(std::find_if(line.rbegin(), line.rend(), notSpace).base(), line.end());
    if (!line.empty()) lines.push_back(std::move(line));
    at = end + 1;
  }
  auto chosen = std::find_if(lines.begin(), lines.end(), NamesSeverity);
  if (chosen == lines.end()) chosen = std::find_if(lines.begin(), lines.end(), NamesError);
  // With no line at all `chosen` stays at the end, which the steps below test before they read it
  // or step past it.
  if (chosen == lines.end() && !lines.empty()) chosen = lines.end() - 1;
  std::string found = chosen == lines.end() ? std::string() : *chosen;
  if (chosen != lines.end() && !NamesSense(found))
    if (const auto sense = std::find_if(chosen + 1, lines.end(), NamesSense); sense != lines.end())
      found += " (" + *sense + ")";
  if (found.size() > 300) found.resize(300);
  return found;
}

// Each word is tried at its first place only, and counts only when a digit follows: in "bad sector
// size, LBA 42" the first word is followed by "s", so the second one gives 42.
std::optional<uint32_t> SectorNamed(const std::string& line) {
  for (const char* word : {"sector ", "LBA "}) {
    const size_t at = line.find(word);
    if (at == std::string::npos) continue;
    const size_t digits = at + std::strlen(word);
    if (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits])))
      return static_cast<uint32_t>(std::strtoul(line.c_str() + digits, nullptr, 10));
  }
  return std::nullopt;
}

ToolRun::~ToolRun() {
  Kill();
  if (m_errors >= 0) ::close(m_errors);
  if (m_output >= 0) ::close(m_output);
}

bool ToolRun::Start(const std::vector<std::string>& args, bool input, std::string& error) {
  // A program that ends while we write to it fails the write; it must not end us.
  pictavo::kernel::IgnoreBrokenPipeSignal();
  Kill();
  m_stop = false;
  m_timedOut = false;
  m_exit = -1;
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so "/usr/bin/cdrdao" and "cdrdao"
  // both give "cdrdao".
  m_name = args.front().substr(args.front().rfind('/') + 1);
  if (m_errors >= 0) ::close(m_errors);
  // A failure here is tolerated: standard error then goes to /dev/null and Reason is empty, while
  // a missing file for wanted output below ends the start.
  m_errors = ::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (m_output >= 0) ::close(m_output);
  m_output = -1;
  if (m_keepOutput) {
    m_output = ::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (m_output < 0) {
      error = "No file for the answer of " + args.front() + ".";
      return false;
    }
  }
  // Close-on-exec also keeps the write end out of programs started elsewhere at the same time,
  // which would otherwise hold the pipe open after CloseInput.
  int fds[2] = {-1, -1};
  if (input && ::pipe2(fds, O_CLOEXEC) != 0) {
    error = "No pipe for " + args.front() + ".";
    return false;
  }
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  SpawnSetup setup;
  if (input)
    posix_spawn_file_actions_adddup2(&setup.actions, fds[0], 0);
  else
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
  if (m_output >= 0)
    posix_spawn_file_actions_adddup2(&setup.actions, m_output, 1);
  else
    posix_spawn_file_actions_addopen(&setup.actions, 1, "/dev/null", O_WRONLY, 0);
  if (m_errors >= 0)
    posix_spawn_file_actions_adddup2(&setup.actions, m_errors, 2);
  else
    posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0);
  // File actions run in the order added, so this must follow the dup2 entries, whose sources it
  // closes.
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
  // The program gets the signals' defaults (we ignore SIGPIPE) and no blocked signal of ours.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  posix_spawnattr_setsigdefault(&setup.attributes, &all);
  posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
  // Our copy of the read end has to go: while it is open, a write after the program's end would
  // not fail.
  if (input) ::close(fds[0]);
  if (rc != 0) {
    if (input) ::close(fds[1]);
    error = args.front() + " could not be started.";
    return false;
  }
  m_pid = pid;
  // The pidfd becomes readable when the child ends, so poll can wait for it; at -1, Ended looks
  // every 20 ms instead.
  m_pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (input) {
    // Writes go only as far as the pipe has room: a wait for room is a poll that can wake.
    ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    m_input = fds[1];
  }
  return true;
}

bool ToolRun::Ended(int milliseconds) {
  if (m_pid <= 0) return true;
  if (m_pidfd >= 0) {
    pollfd wait{m_pidfd, POLLIN, 0};
    if (::poll(&wait, 1, milliseconds) == 0) return false;
  }
  int status = 0;
  pid_t r;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    r = ::waitpid(m_pid, &status, WNOHANG);
    if (r < 0 && errno == EINTR) continue;
    if (r != 0 || m_pidfd >= 0 || std::chrono::steady_clock::now() >= deadline) break;
    ::usleep(20000);  // no pidfd: look again shortly
  }
  if (r == 0) return false;
  m_exit = r > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The pid may be reused once reaped, so it is forgotten here and Kill cannot signal a stranger.
  m_pid = -1;
  if (m_pidfd >= 0) ::close(m_pidfd);
  m_pidfd = -1;
  return true;
}

void ToolRun::CloseInput() {
  if (m_input >= 0) ::close(m_input);
  m_input = -1;
}

bool ToolRun::Feed(std::span<const uint8_t> data, std::string& error) {
  size_t done = 0;
  while (done < data.size()) {
    if (Stopped()) {
      error = "The write was stopped.";
      return false;
    }
    if (m_input < 0) {
      error = m_name + " takes no input.";
      return false;
    }
    const ssize_t n = ::write(m_input, data.data() + done, data.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // Waits for room or the program's end. Without a pidfd the second entry's revents stays 0
      // and the loop goes back to write, which fails once the reader is gone.
      pollfd wait[2] = {{m_input, POLLOUT, 0}, {m_pidfd, POLLIN, 0}};
      ::poll(wait, m_pidfd >= 0 ? 2 : 1, kWakeMs);
      if (wait[1].revents == 0 || !Ended(0)) continue;
    } else {
      Ended(kTermGraceMs);  // the pipe broke: the program has ended or is ending
    }
    CloseInput();
    // Failure needs the exit code, so it is used only once Ended has reaped the program.
    error = Running() ? m_name + " stopped taking the stream." : Failure();
    return false;
  }
  return true;
}

bool ToolRun::Finish(std::string& error, const std::function<void()>& eachWake) {
  CloseInput();
  while (!Ended(kWakeMs)) {
    if (eachWake) eachWake();
    if (Stopped()) {
      Kill();
      error = "The write was stopped.";
      return false;
    }
  }
  // Catches what the program said between the last wake and its end.
  if (eachWake) eachWake();
  if (m_exit != 0) {
    error = Failure();
    return false;
  }
  return true;
}

int ToolRun::Wait(int seconds) {
  CloseInput();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!Ended(kWakeMs)) {
    if (Stopped() || std::chrono::steady_clock::now() >= deadline) {
      // When both hold at once, the stop counts and not the timeout.
      m_timedOut = !Stopped();
      Kill();
      return -1;
    }
  }
  return m_exit;
}

void ToolRun::Kill() {
  CloseInput();
  // Returning here keeps the exit code of a run that has already been reaped.
  if (m_pid <= 0) return;
  ::kill(m_pid, SIGTERM);
  if (!Ended(kTermGraceMs)) {
    ::kill(m_pid, SIGKILL);
    while (!Ended(kWakeMs)) {
    }
  }
  // Replaces even an exit code of 0 given on SIGTERM, so a killed run cannot pass for a success.
  m_exit = -1;
}

namespace {

// Up to 64 KiB of an unnamed file: its end, or its start.
std::string FileText(int fd, bool end) {
  if (fd < 0) return {};
  const off_t size = ::lseek(fd, 0, SEEK_END);
  if (size <= 0) return {};
  const off_t from = end ? std::max<off_t>(0, size - 65536) : 0;
  std::string text(static_cast<size_t>(std::min<off_t>(size - from, 65536)), '\0');
  // The child writes through the same file offset. pread leaves it alone; a plain read would move
  // it and misplace the program's next output.
  const ssize_t n = ::pread(fd, text.data(), text.size(), from);
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return text;
}

}  // namespace

std::string ToolRun::Reason() const {
  return ReasonLine(FileText(m_errors, true));
}

std::string ToolRun::AllErrors() const {
  return FileText(m_errors, true);
}

std::string ToolRun::Output() const {
  return FileText(m_output, false);
}

std::string ToolRun::Failure() const {
  const std::string reason = Reason();
  if (!reason.empty()) return m_name + " failed: " + reason;
  return m_name + " failed (exit " + std::to_string(m_exit) + ").";
}

}  // namespace pictavo::burn
