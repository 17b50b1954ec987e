#include "platform/base/RefusedName.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/base/AtomicReplace.h"

namespace pictavo {

namespace {

bool WindowsRefuses(char c) {
  return (c != '\0' && std::strchr("\\:*?\"<>|", c) != nullptr) || static_cast<unsigned char>(c) < 0x20;
}

enum class Try { kTaken, kRefused, kUnknown };

// The answers a disk made for Windows gives a name it refuses: EINVAL (NTFS), ENOENT (exFAT, SMB
// clients), EILSEQ, and EIO from FUSE clients of Windows shares, which answer every refusal so.
bool RefusalError(int error) {
  return error == EINVAL || error == ENOENT || error == EILSEQ || error == EIO;
}

// Makes a hidden file whose name ends in `tail`, beside the file to be, and removes it again.
// `error` (optional) gets the errno of a make that failed, else 0.
Try TryName(const std::string& folder, const std::string& tail, int* error = nullptr) {
  if (error != nullptr) *error = 0;
  // The writer's mark keeps it apart from any file of the user's or of another copy.
  const std::string probe = folder + "/.name-test-" + ThisWriterMark() + tail;
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) {
    ::close(fd);
    ::unlink(probe.c_str());
    return Try::kTaken;
  }
  const int failed = errno;
  if (error != nullptr) *error = failed;
  return RefusalError(failed) ? Try::kRefused : Try::kUnknown;
}

// How long a share may answer EIO to everything after it refused a name (smbnetfs reconnects to
// its server meanwhile), and the pauses between the looks at it.
constexpr auto kSpellLimit = std::chrono::seconds(8);
constexpr auto kFirstPause = std::chrono::milliseconds(50);
constexpr auto kLongestPause = std::chrono::milliseconds(500);

// Runs `look` until it gives something other than EIO, for as long as a share's spell of EIO
// after a refusal lasts at most; the last errno value it gave, 0 for a success.
template <class Look>
int PastSpell(Look look) {
  const auto limit = std::chrono::steady_clock::now() + kSpellLimit;
  std::chrono::milliseconds pause = kFirstPause;
  for (;;) {
    const int error = look();
    if (error != EIO || std::chrono::steady_clock::now() + pause > limit) return error;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(kLongestPause));
  }
}

// The folder of `path` when it is there, else empty (a folder that is not there is what ENOENT
// says); the name after it in `name`. A folder answering EIO is waited for (see PastSpell) when
// `error` is EIO.
std::string FolderThere(const std::string& path, std::string& name, int error) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  struct stat st {};
  const auto look = [&] { return ::stat(folder.c_str(), &st) == 0 ? 0 : errno; };
  if ((error == EIO ? PastSpell(look) : look()) != 0 || !S_ISDIR(st.st_mode)) return {};
  return folder;
}

// EIO is also what a failing disk says: a name is refused only where a plain one is taken. A share
// that answers EIO to everything for a while after a refusal is waited out (see PastSpell).
bool PlainNameTaken(const std::string& folder) {
  return PastSpell([&] {
           int failed = 0;
           return TryName(folder, "a", &failed) == Try::kTaken ? 0 : failed;
         }) == 0;
}

// A plain name refused at once, with EIO, right after a refusal: the share answers everything so for
// a while and no further try tells one character from another.
bool UnderSpell(const std::string& folder) {
  int failed = 0;
  return TryName(folder, "a", &failed) == Try::kRefused && failed == EIO;
}

}  // namespace

std::string RefusedNameCharacters(const std::string& path, int error) {
  if (!RefusalError(error)) return {};
  // Only a name holding such characters is looked at: nothing is waited for otherwise.
  const size_t slash = path.rfind('/');
  std::string suspects;
  for (char c : slash == std::string::npos ? path : path.substr(slash + 1))
    if (WindowsRefuses(c) && suspects.find(c) == std::string::npos) suspects += c;
  if (suspects.empty()) return {};
  std::string name;
  const std::string folder = FolderThere(path, name, error);
  if (folder.empty()) return {};
  if (error == EIO && !PlainNameTaken(folder)) return {};
  std::string refused;
  bool unknown = false;
  bool spell = false;
  for (char c : suspects) {
    // A share under the spell of a refusal refuses the rest as well: each is one Windows refuses,
    // as the share's server is.
    if (spell) {
      refused += c;
      continue;
    }
    const Try tried = TryName(folder, std::string(1, c));
    if (tried == Try::kRefused) refused += c;
    unknown = unknown || tried == Try::kUnknown;
    spell = error == EIO && tried == Try::kRefused && UnderSpell(folder);
  }
  // Nothing could be made there to tell (no room, no permission): the name's are the likely ones.
  // Not so for EIO, which a disk failing says as well.
  if (refused.empty() && unknown && error != EIO) return suspects;
  return refused;
}

char RefusedNameEnding(const std::string& path, int error) {
  if (!RefusalError(error) || path.empty() || (path.back() != '.' && path.back() != ' ')) return 0;
  std::string name;
  const std::string folder = FolderThere(path, name, error);
  if (folder.empty() || name.empty() || name == "." || name == "..") return 0;
  const char last = name.back();
  if (!PlainNameTaken(folder)) return 0;
  return TryName(folder, std::string("a") + last) == Try::kRefused ? last : 0;
}

std::string CharactersTakenIn(const std::string& folder, const std::string& characters) {
  std::string taken;
  for (char c : characters)
    if (taken.find(c) == std::string::npos && TryName(folder, std::string(1, c)) == Try::kTaken) taken += c;
  return taken;
}

std::string QuotedCharacters(const std::string& characters) {
  std::string out;
  for (size_t i = 0; i < characters.size(); ++i) {
    if (i > 0) out += i + 1 == characters.size() ? " and " : ", ";
    const auto c = static_cast<unsigned char>(characters[i]);
    if (c < 0x20) {
      char code[8];
      std::snprintf(code, sizeof code, "U+%04X", c);
      out += code;
    } else {
      out += '"';
      out += static_cast<char>(c);
      out += '"';
    }
  }
  return out;
}

}  // namespace pictavo
