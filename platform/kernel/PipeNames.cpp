/*
 * Turns pipe paths into FIFO paths and looks after the per-process folder those FIFOs sit in.
 * Parsing keeps no state: PrefixAt finds the prefix, CheckedName accepts and lower-cases what
 * follows, and PipeFifoPath joins it to the folder of the current pid. EnsurePipeFolder has to
 * succeed before a FIFO can be made there; it works under the lock in State() and leaves the
 * reason for a failure there for PipeFolderProblem.
 */
#include "platform/kernel/PipeNames.h"

#include "platform/kernel/PrivateFolder.h"
#include "platform/kernel/SyncObjectsNamed.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace pictavo::kernel {
namespace {

constexpr std::string_view kPrefixWord = "pipe";
constexpr size_t kPrefixLength = 9;  // `\\.\pipe\`
constexpr size_t kMaxNameLength = 256;

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `pos` must not exceed the text's size, or the unsigned subtraction wraps and the length test
// passes.
bool PrefixAt(std::string_view text, size_t pos) {
  if (text.size() - pos < kPrefixLength) return false;
  if (!IsSeparator(text[pos]) || !IsSeparator(text[pos + 1]) || text[pos + 2] != '.' ||
      !IsSeparator(text[pos + 3]))
    return false;
  for (size_t i = 0; i < kPrefixWord.size(); ++i)
    if (LowerAscii(text[pos + 4 + i]) != kPrefixWord[i]) return false;
  return IsSeparator(text[pos + 8]);
}

// Refusing separators and the two dot names keeps the FIFO directly inside the process's folder;
// lower-casing makes `Video` and `video` one pipe.
std::optional<std::string> CheckedName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength || name == "." || name == "..") return std::nullopt;
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (IsSeparator(c) || c == '\0') return std::nullopt;
    out += LowerAscii(c);
  }
  return out;
}

// Where a name inside a longer text ends.
bool EndsName(char c) {
  switch (c) {
    case '/':
    case '\\':
    case '"':
    case '\'':
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case '|':
    case ',':
    case ';':
      return true;
    default:
      return false;
  }
}

std::string OwnFolder() {
  return PipeRootFolder() + "/" + std::to_string(::getpid());
}

// A folder only this user can enter, made here or refused: whatever else is at the name (a link,
// another account's folder) is never used.
bool MakePipeFolder(const std::string& path, std::string& why) {
  const FolderFault fault = kernel::MakePrivateFolder(path);
  if (fault == FolderFault::kNone) return true;
  const int error = fault == FolderFault::kUnusable ? errno : EACCES;
  why = path + " " + FaultWords(fault, error);
  errno = error;
  return false;
}

bool ProcessAlive(pid_t pid) {
  // Signal 0 delivers nothing and only tests the pid; EPERM means the process exists under another
  // account.
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

struct FolderState {
  std::mutex lock;
  bool ready = false;  // guarded by lock
  std::string why;     // guarded by lock; why the folder could not be had, the folder named
  pid_t owner = 0;     // guarded by lock; the process that made the folder (not a forked child)
};
FolderState& State() {
  // Never deleted, so the exit handler can still use it whatever the order of static destruction.
  static FolderState* state = new FolderState;
  return *state;
}

void RemoveOwnFolderAtExit() {
  // A forked child inherits the exit handler along with the parent's `owner` value; the pid test
  // keeps it from deleting the parent's folder.
  if (State().owner != ::getpid()) return;
  std::error_code ignored;
  std::filesystem::remove_all(OwnFolder(), ignored);
}

}  // namespace

std::optional<std::string> PipeNameFromPath(std::string_view path) {
  if (!PrefixAt(path, 0)) return std::nullopt;
  return CheckedName(path.substr(kPrefixLength));
}

std::string PipeRootFolder() {
  return pictavo::kernel::RuntimeFolder() + "/pipes";
}

std::string PipeFifoPath(std::string_view name) {
  return OwnFolder() + "/" + std::string(name);
}

bool EnsurePipeFolder() {
  auto& state = State();
  std::lock_guard lock(state.lock);
  // After a fork `ready` is still true in the child, but its pid differs from `owner`, so it goes
  // on to make a folder of its own.
  if (state.ready && state.owner == ::getpid()) return true;
  state.why.clear();
  if (pictavo::kernel::RuntimeFolder().empty()) {
    state.why = "no folder of the program's own could be had: " + RuntimeFolderNote();
    errno = EACCES;
    return false;
  }
  if (!MakePipeFolder(PipeRootFolder(), state.why)) return false;
  RemoveStalePipeFolders();
  if (!MakePipeFolder(OwnFolder(), state.why)) return false;
  // `owner` is 0 only until the first success, so the handler is registered once; a child forked
  // later already carries the registration.
  if (state.owner == 0) std::atexit(RemoveOwnFolderAtExit);
  state.owner = ::getpid();
  state.ready = true;
  return true;
}

std::string PipeFolderProblem() {
  auto& state = State();
  std::lock_guard lock(state.lock);
  return state.why;
}

int RemoveStalePipeFolders() {
  const std::string root = PipeRootFolder();
  std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(root.c_str()), ::closedir);
  if (!folder) return 0;
  // Collected first and deleted after the loop, so the folder does not change while readdir walks
  // it.
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(folder.get())) {
    const std::string_view name = entry->d_name;
    if (name.empty() || name.size() > 10 || name.find_first_not_of("0123456789") != std::string_view::npos)
      continue;
    const long pid = std::strtol(entry->d_name, nullptr, 10);
    if (pid <= 0 || pid == ::getpid() || ProcessAlive(static_cast<pid_t>(pid))) continue;
    stale.push_back(root + "/" + entry->d_name);
  }
  int removed = 0;
  for (const auto& path : stale) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    if (!error) ++removed;
  }
  return removed;
}

// In `-i \\.\pipe\Video -y` the prefix matches at 3, the name runs from 12 to the blank at 17, and
// copying resumes at that blank after the path ending in `video`. When CheckedName refuses the
// name, one character is copied and the scan moves on.
std::string TranslatePipeNames(std::string_view text, std::vector<std::string>* names) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    if (PrefixAt(text, pos)) {
      size_t end = pos + kPrefixLength;
      while (end < text.size() && !EndsName(text[end])) ++end;
      if (auto name = CheckedName(text.substr(pos + kPrefixLength, end - pos - kPrefixLength))) {
        out += PipeFifoPath(*name);
        if (names) names->push_back(std::move(*name));
        pos = end;
        continue;
      }
    }
    out += text[pos++];
  }
  return out;
}

}  // namespace pictavo::kernel
