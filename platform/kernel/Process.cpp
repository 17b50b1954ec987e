#include "platform/kernel/Process.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/FileErrors.h"
#include "platform/kernel/FileHandle.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Pipe.h"
#include "platform/kernel/PipeNames.h"
#include "platform/kernel/ProcessCommandLine.h"
#include "platform/kernel/ProcessLookup.h"
#include "platform/kernel/SpawnSetup.h"
#include "platform/kernel/Wait.h"

extern char** environ;

namespace pictavo::kernel {
namespace {

class Process final : public KernelObject, public PipePeer {
 public:
  Process(pid_t pid, bool leadsGroup) : m_pid(pid), m_leadsGroup(leadsGroup) {}

  pid_t Pid() const { return m_pid; }

  bool IsWaitable() const override { return true; }
  bool IsSignaledLocked(std::thread::id) override { return m_exited; }
  bool HasExited() const override { return m_hasExited.load(); }

  DWORD ExitCode() {
    std::lock_guard lock(SignalLock());
    return m_exited ? m_exitCode : STILL_ACTIVE;
  }

  bool Terminate(UINT exitCode) {
    std::lock_guard lock(m_reapLock);
    // Until it is collected the pid cannot go to another process, so the signal reaches ours.
    if (m_reaped) {
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
    if (!m_terminating) {
      m_terminating = true;
      m_terminateCode = exitCode;
    }
    // The group's id is the leader's pid, which stays ours until the leader is collected.
    if (m_leadsGroup) ::kill(-m_pid, SIGKILL);
    ::kill(m_pid, SIGKILL);
    return true;
  }

  // The reaper thread's work: wait for the end, work out the exit code, collect the process.
  void Reap() {
    siginfo_t info{};
    int waited;
    do {
      waited = ::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT);
    } while (waited != 0 && errno == EINTR);
    DWORD code;
    {
      std::lock_guard lock(m_reapLock);
      if (waited != 0) {
        code = ExitCodeForSignal(0);  // collected behind our back: the cause is unknown
      } else if (info.si_code == CLD_EXITED) {
        code = static_cast<DWORD>(info.si_status);
      } else if (m_terminating && info.si_status == SIGKILL) {
        code = m_terminateCode;
      } else {
        code = ExitCodeForSignal(info.si_status);
      }
      if (waited == 0)
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
      m_reaped = true;
    }
    {
      std::lock_guard lock(SignalLock());
      m_exitCode = code;
      m_exited = true;
    }
    m_hasExited = true;
    NotifySignalChanged();
  }

 private:
  const pid_t m_pid;
  const bool m_leadsGroup;
  std::mutex m_reapLock;
  bool m_reaped = false;            // guarded by m_reapLock
  bool m_terminating = false;       // guarded by m_reapLock
  UINT m_terminateCode = 0;         // guarded by m_reapLock
  bool m_exited = false;            // guarded by SignalLock()
  DWORD m_exitCode = STILL_ACTIVE;  // guarded by SignalLock()
  std::atomic<bool> m_hasExited{false};
};

HANDLE CurrentProcessPseudoHandle() {
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
}

std::shared_ptr<Process> FindProcess(HANDLE handle) {
  auto process = FindObjectAs<Process>(handle);
  if (!process) SetLastError(ERROR_INVALID_HANDLE);
  return process;
}

template <class T>
std::optional<T> Failed(DWORD error) {
  SetLastError(error);
  return std::nullopt;
}

// A descriptor kept clear of 0 to 2, so that placing the streams cannot overwrite each other.
FdOwner AboveStandardStreams(FdOwner fd) {
  if (!fd || fd.Get() > 2) return fd;
  return FdOwner(::fcntl(fd.Get(), F_DUPFD_CLOEXEC, 3));
}

[[nodiscard]] bool StreamFor(HANDLE handle, FdOwner* out) {
  out->Reset();
  if (!handle || handle == INVALID_HANDLE_VALUE) return true;  // the null device
  auto object = FindObject(handle);
  if (auto file = std::dynamic_pointer_cast<FileHandle>(object)) {
    *out = file->DuplicateForChild();
  } else if (auto other = std::dynamic_pointer_cast<FileObject>(object)) {
    out->Reset(::fcntl(other->Fd(), F_DUPFD_CLOEXEC, 3));
    if (!*out) FailWithFileErrno({});
  } else {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  *out = AboveStandardStreams(std::move(*out));
  return static_cast<bool>(*out);
}

std::vector<std::string> EnvironmentFor(const ProcessOptions& options, bool* valid) {
  std::vector<std::string> entries;
  if (options.inheritEnvironment)
    for (char** entry = environ; entry && *entry; ++entry) entries.emplace_back(*entry);
  *valid = true;
  for (const std::string& extra : options.environment) {
    const size_t equals = extra.find('=', 1);
    if (equals == std::string::npos) {
      *valid = false;
      return {};
    }
    const std::string_view name(extra.data(), equals + 1);  // "NAME="
    std::erase_if(entries, [&](const std::string& entry) { return entry.starts_with(name); });
    entries.push_back(extra);
  }
  return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (auto& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

DWORD SpawnError(int err, const std::string& program) {
  switch (err) {
    case ENOEXEC:
      return ERROR_BAD_EXE_FORMAT;
    case E2BIG:
      return ERROR_INVALID_PARAMETER;
    default:
      return FileErrorFromErrno(err, program);
  }
}

// The file to run for argv[0] of StartProcess.
std::optional<std::string> ResolveProgram(const std::string& name) {
  const std::string native = pictavo::path::ToNative(name);
  if (native.find('/') == std::string::npos) {
    if (auto found = FindProgram(native)) return found;
    return Failed<std::string>(ERROR_FILE_NOT_FOUND);
  }
  struct stat st;
  if (::stat(native.c_str(), &st) != 0) return Failed<std::string>(FileErrorFromErrno(errno, native));
  if (!S_ISREG(st.st_mode) || ::access(native.c_str(), X_OK) != 0)
    return Failed<std::string>(ERROR_ACCESS_DENIED);
  return native;
}

bool EndsWithExe(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return tail == ".exe";
}

// The file to run for a Windows program name (CreateProcess).
std::optional<std::string> ResolveWindowsProgram(const std::string& name) {
  if (auto found = ResolveProgram(name)) return found;
  const DWORD error = GetLastError();
  // Not a file as written: a Windows program path, whose `\` separate.
  const std::string native = pictavo::path::WithForwardSlashes(name);
  if (!EndsWithExe(native)) return Failed<std::string>(error);
  const std::string stem = native.substr(0, native.size() - 4);
  if (auto found = FindProgram(stem)) return found;
  const size_t slash = stem.rfind('/');
  if (slash != std::string::npos)
    if (auto found = FindProgram(std::string_view(stem).substr(slash + 1))) return found;
  return Failed<std::string>(error);
}

// Programs that are to end with this process are started from one thread that lasts as long as
// the process: the kernel's parent-death signal follows the thread that started a program, not
// the process, and the worker thread that asks for one may end long before the program should.
class LastingThread {
 public:
  static LastingThread& Get() {
    static auto* thread = new LastingThread;  // never destroyed: it outlives every caller
    return *thread;
  }

  // Runs `job` there and waits for it; false when the thread cannot be started.
  [[nodiscard]] bool Run(const std::function<void()>& job) {
    Job entry{&job};
    std::unique_lock lock(m_lock);
    if (m_owner != ::getpid()) {  // first use, or a copy made by fork, which lacks the thread
      m_jobs.clear();
      try {
        std::thread([this] { Serve(); }).detach();
      } catch (const std::system_error&) {
        return false;
      }
      m_owner = ::getpid();
    }
    m_jobs.push_back(&entry);
    m_wake.notify_all();
    m_finished.wait(lock, [&] { return entry.done; });
    return true;
  }

 private:
  struct Job {
    const std::function<void()>* body;
    bool done = false;
  };

  void Serve() {
    // Signals are for the other threads; a program forked here starts with all of them blocked.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    std::unique_lock lock(m_lock);
    for (;;) {
      m_wake.wait(lock, [this] { return !m_jobs.empty(); });
      Job* job = m_jobs.front();
      m_jobs.pop_front();
      lock.unlock();
      (*job->body)();
      lock.lock();
      job->done = true;
      m_finished.notify_all();
    }
  }

  std::mutex m_lock;
  std::condition_variable m_wake;      // a job came
  std::condition_variable m_finished;  // a job is done
  std::deque<Job*> m_jobs;             // guarded by m_lock
  pid_t m_owner = 0;                   // the process whose thread it is; guarded by m_lock
};

// What the forked child needs, made before the fork: it may not allocate.
struct ForkPlan {
  const char* program;
  char* const* argv;
  char* const* environment;
  int streams[3];     // -1: the null device
  const int* passed;  // become 3, 4, ...; each above 3 + passedCount
  int passedCount;
  const char* folder;  // null: stay
  pid_t parent;
  bool ownGroup;  // leads a process group of its own
};

// Between fork and exec only calls that are safe in a copy of a threaded process. The errno of a
// failed step goes to `report`, which closes by itself when the exec succeeds.
[[noreturn]] void ExecForked(const ForkPlan& plan, int report) {
  // Asked for before looking at the parent: one that died before this line is seen below.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != plan.parent) ::_exit(127);
  int error = 0;
  for (int i = 0; i < 3 && !error; ++i) {
    int fd = plan.streams[i];
    if (fd < 0) fd = ::open("/dev/null", i == 0 ? O_RDONLY : O_WRONLY);
    if (fd < 0 || (fd != i && ::dup2(fd, i) < 0)) error = errno;
  }
  for (int i = 0; i < plan.passedCount && !error; ++i)
    if (::dup2(plan.passed[i], 3 + i) < 0) error = errno;
  if (!error && plan.folder && ::chdir(plan.folder) != 0) error = errno;
  if (!error && plan.ownGroup && ::setpgid(0, 0) != 0) error = errno;
  // Descriptors that some library opened without close-on-exec must not reach the program.
  if (!error &&
      ::syscall(SYS_close_range, 3u + static_cast<unsigned>(plan.passedCount), ~0u, CLOSE_RANGE_CLOEXEC) != 0)
    error = errno;
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &byDefault, nullptr);  // we ignore SIGPIPE
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (!error) {
    ::execve(plan.program, plan.argv, plan.environment);
    error = errno;
  }
  (void)!::write(report, &error, sizeof error);
  ::_exit(127);
}

// fork and exec on the lasting thread; 0 or the errno of the failure, as posix_spawn gives it.
int SpawnEndingWithUs(const ForkPlan& plan, pid_t* pid) {
  int result = 0;
  const bool ran = LastingThread::Get().Run([&] {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
      result = errno;
      return;
    }
    *pid = ::fork();
    if (*pid == 0) ExecForked(plan, report[1]);
    if (*pid < 0) result = errno;
    ::close(report[1]);
    int childError = 0;
    ssize_t got;
    do {
      got = ::read(report[0], &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (*pid > 0 && got == static_cast<ssize_t>(sizeof childError)) {
      while (::waitpid(*pid, nullptr, 0) < 0 && errno == EINTR) {
      }
      result = childError;
    }
  });
  return ran ? result : EAGAIN;
}

}  // namespace

std::optional<PROCESS_INFORMATION> StartProcess(const std::vector<std::string>& argv,
                                                const ProcessOptions& options) {
  using Result = PROCESS_INFORMATION;
  if (argv.empty() || argv.front().empty()) return Failed<Result>(ERROR_INVALID_PARAMETER);
  IgnoreBrokenPipeSignal();
  auto program = ResolveProgram(argv.front());
  if (!program) return std::nullopt;

  std::string folder;
  if (!options.workingFolder.empty()) {
    folder = pictavo::path::ToNative(options.workingFolder);
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Failed<Result>(ERROR_DIRECTORY);
  }

  std::vector<std::string> args;
  std::vector<std::string> pipeNames;
  args.reserve(argv.size());
  args.push_back(pictavo::path::ToNative(argv.front()));
  for (size_t i = 1; i < argv.size(); ++i)
    args.push_back(options.translatePipeNames ? TranslatePipeNames(argv[i], &pipeNames) : argv[i]);

  bool environmentValid;
  std::vector<std::string> environment = EnvironmentFor(options, &environmentValid);
  if (!environmentValid) return Failed<Result>(ERROR_INVALID_PARAMETER);

  FdOwner streams[3];
  const HANDLE handles[3] = {options.stdIn, options.stdOut, options.stdErr};
  for (int i = 0; i < 3; ++i)
    if (!StreamFor(handles[i], &streams[i])) return std::nullopt;

  // Copies above the numbers they are to take, so that giving one its number never closes another.
  constexpr size_t kMostPassed = 8;
  if (options.passedFiles.size() > kMostPassed) return Failed<Result>(ERROR_INVALID_PARAMETER);
  const int passedCount = static_cast<int>(options.passedFiles.size());
  std::vector<FdOwner> passed;
  std::vector<int> passedFds;
  for (const int fd : options.passedFiles) {
    passed.emplace_back(::fcntl(fd, F_DUPFD_CLOEXEC, 3 + passedCount));
    if (!passed.back()) return Failed<Result>(ERROR_INVALID_HANDLE);
    passedFds.push_back(passed.back().Get());
  }

  SpawnSetup setup;
  for (int i = 0; i < 3; ++i) {
    if (streams[i])
      posix_spawn_file_actions_adddup2(&setup.actions, streams[i].Get(), i);
    else
      posix_spawn_file_actions_addopen(&setup.actions, i, "/dev/null", i == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  for (int i = 0; i < passedCount; ++i)
    posix_spawn_file_actions_adddup2(&setup.actions, passedFds[static_cast<size_t>(i)], 3 + i);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&setup.actions, folder.c_str());
  // Descriptors that some library opened without close-on-exec must not reach the program.
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3 + passedCount);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  posix_spawnattr_setsigdefault(&setup.attributes, &all);  // we ignore SIGPIPE; programs expect it
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (options.ownProcessGroup) {
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&setup.attributes, flags);

  std::vector<char*> argPointers = Pointers(args);
  std::vector<char*> environmentPointers = Pointers(environment);
  pid_t pid = 0;
  int err;
  if (options.endsWithThisProcess) {
    const ForkPlan plan{program->c_str(),
                        argPointers.data(),
                        environmentPointers.data(),
                        {streams[0] ? streams[0].Get() : -1, streams[1] ? streams[1].Get() : -1,
                         streams[2] ? streams[2].Get() : -1},
                        passedFds.data(),
                        passedCount,
                        folder.empty() ? nullptr : folder.c_str(),
                        ::getpid(),
                        options.ownProcessGroup};
    err = SpawnEndingWithUs(plan, &pid);
  } else {
    err = ::posix_spawn(&pid, program->c_str(), &setup.actions, &setup.attributes, argPointers.data(),
                        environmentPointers.data());
  }
  if (err != 0) return Failed<Result>(SpawnError(err, *program));

  auto process = std::make_shared<Process>(pid, options.ownProcessGroup);
  try {
    std::thread([process] { process->Reap(); }).detach();
  } catch (const std::system_error&) {
    // Without a reaper the process could not be waited for: it must not run unseen.
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return Failed<Result>(ERROR_NOT_ENOUGH_MEMORY);
  }
  for (const auto& name : pipeNames) AddPipePeer(name, process);

  PROCESS_INFORMATION information{};
  information.hProcess = InsertHandle(process);
  information.hThread = InsertHandle(process);
  information.dwProcessId = static_cast<DWORD>(pid);
  information.dwThreadId = static_cast<DWORD>(pid);  // the main thread's id is the process id
  SetLastError(ERROR_SUCCESS);
  return information;
}

}  // namespace pictavo::kernel

using namespace pictavo::kernel;

namespace {

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Handles CreateProcess opens for redirections, closed when the call ends.
class RedirectionHandles {
 public:
  ~RedirectionHandles() {
    const DWORD error = GetLastError();
    for (HANDLE handle : m_handles) CloseHandle(handle);
    SetLastError(error);
  }
  HANDLE Add(std::shared_ptr<FileHandle> file) {
    return m_handles.emplace_back(InsertHandle(std::move(file)));
  }

 private:
  std::vector<HANDLE> m_handles;
};

bool IsNullDevice(const std::string& target) {
  if (target.size() != 3) return false;
  return (target[0] | 0x20) == 'n' && (target[1] | 0x20) == 'u' && (target[2] | 0x20) == 'l';
}

}  // namespace

BOOL CreateProcess(LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                   DWORD flags, LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFO startup,
                   LPPROCESS_INFORMATION information) {
  if (!information || ((!application || !*application) && (!commandLine || !*commandLine)))
    return Fail(ERROR_INVALID_PARAMETER);
  if (flags & (CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT)) return Fail(ERROR_NOT_SUPPORTED);

  ParsedCommand parsed;
  if (commandLine && *commandLine) {
    if (!ParseCommandLine(commandLine, &parsed)) return FALSE;
  } else {
    parsed.argv = {application};
  }
  auto program = ResolveWindowsProgram(application && *application ? application : parsed.argv.front());
  if (!program) return FALSE;
  std::vector<std::string> argv = parsed.argv;
  argv.front() = *program;

  ProcessOptions options;
  if (currentDirectory) options.workingFolder = currentDirectory;
  if (startup && (startup->dwFlags & STARTF_USESTDHANDLES)) {
    options.stdIn = startup->hStdInput;
    options.stdOut = startup->hStdOutput;
    options.stdErr = startup->hStdError;
  } else {
    options.stdOut = GetStdHandle(STD_OUTPUT_HANDLE);
    options.stdErr = GetStdHandle(STD_ERROR_HANDLE);
  }
  if (environment) {
    options.inheritEnvironment = false;
    for (const char* entry = static_cast<const char*>(environment); *entry; entry += std::strlen(entry) + 1)
      options.environment.emplace_back(entry);
  }

  RedirectionHandles opened;
  std::vector<std::string> redirectedPipes;
  HANDLE* streams[3] = {&options.stdIn, &options.stdOut, &options.stdErr};
  for (const Redirection& redirection : parsed.redirections) {
    if (redirection.sameAs >= 0) {
      *streams[redirection.fd] = *streams[redirection.sameAs];
      continue;
    }
    if (IsNullDevice(redirection.target)) {
      *streams[redirection.fd] = nullptr;
      continue;
    }
    const bool input = redirection.fd == 0;
    const DWORD access = input ? GENERIC_READ : redirection.append ? FILE_APPEND_DATA : GENERIC_WRITE;
    const DWORD disposition = input ? OPEN_EXISTING : redirection.append ? OPEN_ALWAYS : CREATE_ALWAYS;
    auto file = OpenFileObject(redirection.target.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               disposition, FILE_ATTRIBUTE_NORMAL);
    if (!file) return FALSE;
    if (auto name = PipeNameFromPath(redirection.target)) redirectedPipes.push_back(*name);
    *streams[redirection.fd] = opened.Add(std::move(file));
  }

  auto started = StartProcess(argv, options);
  if (!started) return FALSE;
  if (auto process = FindObjectAs<PipePeer>(started->hProcess))
    for (const auto& name : redirectedPipes) AddPipePeer(name, process);
  *information = *started;
  return TRUE;
}

UINT WinExec(LPCSTR commandLine, UINT) {
  if (!commandLine) return 0;
  std::string line = commandLine;
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION information{};
  if (!CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                     &information)) {
    switch (GetLastError()) {
      case ERROR_FILE_NOT_FOUND:
        return ERROR_FILE_NOT_FOUND;
      case ERROR_PATH_NOT_FOUND:
        return ERROR_PATH_NOT_FOUND;
      case ERROR_BAD_EXE_FORMAT:
        return ERROR_BAD_FORMAT;
      default:
        return 0;
    }
  }
  CloseHandle(information.hThread);
  CloseHandle(information.hProcess);
  return 33;
}

BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exitCode) {
  if (!exitCode) return Fail(ERROR_INVALID_PARAMETER);
  if (handle == CurrentProcessPseudoHandle()) {
    *exitCode = STILL_ACTIVE;
    return TRUE;
  }
  auto process = FindProcess(handle);
  if (!process) return FALSE;
  *exitCode = process->ExitCode();
  return TRUE;
}

BOOL TerminateProcess(HANDLE handle, UINT exitCode) {
  if (handle == CurrentProcessPseudoHandle()) ::_exit(static_cast<int>(exitCode));
  auto process = FindProcess(handle);
  if (!process) return FALSE;
  return process->Terminate(exitCode) ? TRUE : FALSE;
}

HANDLE GetCurrentProcess() {
  return CurrentProcessPseudoHandle();
}

DWORD GetProcessId(HANDLE handle) {
  if (handle == CurrentProcessPseudoHandle()) return static_cast<DWORD>(::getpid());
  auto process = FindProcess(handle);
  return process ? static_cast<DWORD>(process->Pid()) : 0;
}
