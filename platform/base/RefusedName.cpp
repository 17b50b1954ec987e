#include "platform/base/RefusedName.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
Try TryName(const std::string& folder, const std::string& tail) {
  // The writer's mark keeps it apart from any file of the user's or of another copy.
  const std::string probe = folder + "/.name-test-" + ThisWriterMark() + tail;
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) {
    ::close(fd);
    ::unlink(probe.c_str());
    return Try::kTaken;
  }
  return RefusalError(errno) ? Try::kRefused : Try::kUnknown;
}

// The folder of `path` when it is there, else empty (a folder that is not there is what ENOENT
// says); the name after it in `name`.
std::string FolderThere(const std::string& path, std::string& name) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return folder;
}

// EIO is also what a failing disk says: a name is refused only where a plain one is taken.
bool PlainNameTaken(const std::string& folder) {
  return TryName(folder, "a") == Try::kTaken;
}

}  // namespace

std::string RefusedNameCharacters(const std::string& path, int error) {
  if (!RefusalError(error)) return {};
  std::string name;
  const std::string folder = FolderThere(path, name);
  if (folder.empty()) return {};
  std::string suspects;
  for (char c : name)
    if (WindowsRefuses(c) && suspects.find(c) == std::string::npos) suspects += c;
  if (suspects.empty()) return {};
  if (error == EIO && !PlainNameTaken(folder)) return {};
  std::string refused;
  bool unknown = false;
  for (char c : suspects) {
    const Try tried = TryName(folder, std::string(1, c));
    if (tried == Try::kRefused) refused += c;
    unknown = unknown || tried == Try::kUnknown;
  }
  // Nothing could be made there to tell (no room, no permission): the name's are the likely ones.
  // Not so for EIO, which a disk failing says as well.
  if (refused.empty() && unknown && error != EIO) return suspects;
  return refused;
}

char RefusedNameEnding(const std::string& path, int error) {
  if (!RefusalError(error)) return 0;
  std::string name;
  const std::string folder = FolderThere(path, name);
  if (folder.empty() || name.empty() || name == "." || name == "..") return 0;
  const char last = name.back();
  if (last != '.' && last != ' ') return 0;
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
