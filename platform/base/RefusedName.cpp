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

// Makes a hidden file whose name holds `c`, beside the file to be, and removes it again.
Try TryCharacter(const std::string& folder, char c) {
  // The writer's mark keeps it apart from any file of the user's or of another copy.
  const std::string probe = folder + "/.name-test-" + ThisWriterMark() + std::string(1, c);
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) {
    ::close(fd);
    ::unlink(probe.c_str());
    return Try::kTaken;
  }
  return errno == EINVAL || errno == ENOENT || errno == EILSEQ ? Try::kRefused : Try::kUnknown;
}

}  // namespace

std::string RefusedNameCharacters(const std::string& path, int error) {
  if (error != EINVAL && error != ENOENT && error != EILSEQ) return {};
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A folder that is not there is what ENOENT says.
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  std::string suspects;
  for (char c : name)
    if (WindowsRefuses(c) && suspects.find(c) == std::string::npos) suspects += c;
  if (suspects.empty()) return {};
  std::string refused;
  bool unknown = false;
  for (char c : suspects) {
    const Try tried = TryCharacter(folder, c);
    if (tried == Try::kRefused) refused += c;
    unknown = unknown || tried == Try::kUnknown;
  }
  // Nothing could be made there to tell (no room, no permission): the name's are the likely ones.
  if (refused.empty() && unknown) return suspects;
  return refused;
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
