#include "modules/data/ProjectFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/kernel/Path.h"

namespace pictavo::data::projectfile {
namespace {

bool IsFile(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

thread_local CString t_lastError;

// "E:\..." or "E:/...": a path written where drives have letters.
bool HasDriveLetter(std::string_view p) {
  return p.size() >= 3 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':' &&
         pictavo::path::IsSeparator(p[2]);
}

// "\\server\share\...": a path on another machine's share.
bool IsSharePath(std::string_view p) {
  return p.size() > 2 && p[0] == '\\' && p[1] == '\\';
}

// The names of a path written elsewhere below its drive or share, without "." names.
std::vector<std::string_view> NamesBelowRoot(std::string_view p) {
  size_t skip = 0;
  if (HasDriveLetter(p)) skip = 2;
  std::vector<std::string_view> names;
  size_t pos = skip;
  while (pos < p.size()) {
    size_t end = p.find_first_of("/\\", pos);
    if (end == std::string_view::npos) end = p.size();
    if (end > pos && p.substr(pos, end - pos) != ".") names.push_back(p.substr(pos, end - pos));
    pos = end + 1;
  }
  if (IsSharePath(p)) names.erase(names.begin(), names.begin() + std::min<size_t>(2, names.size()));
  return names;
}

std::string Normal(const std::string& p) {
  return std::filesystem::path(p).lexically_normal().string();
}

// The file `p` names, each name matched without regard to case where only one entry matches.
std::string FileNoCase(const std::string& p) {
  std::string found = pictavo::path::ResolveNoCase(p, /*onlyUnique*/ true);
  return IsFile(found) ? Normal(found) : std::string();
}

}  // namespace

// No system opens a longer path; a file that gives one was not written by a program.
constexpr size_t kLongestPath = 4096;
// The deepest tail looked for: every shorter one costs a look into the project's folder.
constexpr size_t kDeepestTail = 16;

std::string FindWrittenElsewhere(std::string_view relative, std::string_view absolute,
                                 const std::string& projectFolder) {
  namespace path = pictavo::path;
  if (relative.size() > kLongestPath || absolute.size() > kLongestPath) return std::string();
  const auto foreign = [](std::string_view p) { return HasDriveLetter(p) || IsSharePath(p); };
  if (!relative.empty() && !foreign(relative) && !path::IsAbsolute(relative) && !projectFolder.empty())
    if (std::string file = FileNoCase(path::Join(projectFolder, path::WithForwardSlashes(relative)));
        !file.empty())
      return file;
  for (const std::string_view written : {relative, absolute}) {
    if (written.empty()) continue;
    if (!foreign(written)) {
      if (path::IsAbsolute(written))
        if (std::string file = FileNoCase(path::WithForwardSlashes(written)); !file.empty()) return file;
      continue;
    }
    if (projectFolder.empty()) continue;
    const std::vector<std::string_view> names = NamesBelowRoot(written);
    for (size_t first = names.size() > kDeepestTail ? names.size() - kDeepestTail : 0; first < names.size();
         ++first) {
      std::string tail;
      for (size_t i = first; i < names.size(); ++i) tail = path::Join(tail, names[i]);
      if (std::string file = FileNoCase(path::Join(projectFolder, tail)); !file.empty()) return file;
    }
  }
  return std::string();
}

StoredPath StorePath(const CString& given, const std::string& projectFolder) {
  StoredPath stored;
  if (given.IsEmpty()) return stored;
  namespace fs = std::filesystem;
  const fs::path absolute = fs::path(pictavo::path::ToNative(given.View())).lexically_normal();
  stored.absolute = absolute.string();
  if (absolute.is_absolute() && !projectFolder.empty()) {
    const fs::path relative = absolute.lexically_relative(fs::path(projectFolder).lexically_normal());
    if (!relative.empty()) stored.relative = relative.string();
  }
  return stored;
}

CString ResolvePath(std::string_view relative, std::string_view absolute, const std::string& projectFolder,
                    bool& found) {
  namespace path = pictavo::path;
  const auto foreign = [](std::string_view p) { return HasDriveLetter(p) || IsSharePath(p); };
  // What `relative` names: itself when a hand-written file gives an absolute path there.
  std::string named;
  if (!relative.empty() && !foreign(relative))
    named = path::IsAbsolute(relative) ? Normal(path::ToNative(relative))
                                       : Normal(path::ToNative(path::Join(projectFolder, relative)));
  found = false;
  if (!named.empty() && IsFile(named)) {
    found = true;
    // A project copied with its photos is meant to find them beside it; but when the name it
    // holds leads to another file that is there too, which one was taken is worth a line.
    if (!absolute.empty() && !foreign(absolute) && path::IsAbsolute(absolute)) {
      const std::string written = Normal(path::ToNative(absolute));
      struct stat one {
      }, other{};
      if (written != named && stat(written.c_str(), &other) == 0 && S_ISREG(other.st_mode) &&
          stat(named.c_str(), &one) == 0 && (one.st_dev != other.st_dev || one.st_ino != other.st_ino))
        WriteLog("Project file: %s is taken beside the project; the file also names %s, another file.",
                 named.c_str(), written.c_str());
    }
    return CString(named);
  }
  // A hand-written file may give a relative path as the absolute one too: it is the project's,
  // never the program's working folder's.
  std::string native;
  if (!absolute.empty() && !foreign(absolute))
    native = path::IsAbsolute(absolute) || projectFolder.empty()
                 ? path::ToNative(absolute)
                 : Normal(path::ToNative(path::Join(projectFolder, absolute)));
  if (!native.empty() && IsFile(native)) {
    found = true;
    return CString(native);
  }
  if (std::string elsewhere = FindWrittenElsewhere(relative, absolute, projectFolder); !elsewhere.empty()) {
    found = true;
    return CString(elsewhere);
  }
  // Not here: the name shown is the one written, with our separators where it came from elsewhere.
  if (!native.empty()) return CString(native);
  if (!named.empty()) return CString(path::WithForwardSlashes(named));
  return CString(path::WithForwardSlashes(absolute.empty() ? relative : absolute));
}

namespace {

// The file's identity and state as the system tells them; false when it cannot tell.
bool StatOf(const std::string& path, FileStamp& into) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  into.device = st.st_dev;
  into.inode = st.st_ino;
  into.size = st.st_size;
  into.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return true;
}

}  // namespace

FileStamp StampOf(const std::string& path, std::string_view contents) {
  FileStamp stamp;
  stamp.path = path;
  stamp.contentHash = std::hash<std::string_view>{}(contents);
  (void)StatOf(path, stamp);
  stamp.size = static_cast<long long>(contents.size());
  return stamp;
}

SinceStamp StateSince(const FileStamp& stamp, int& error) {
  error = 0;
  if (stamp.path.empty()) return SinceStamp::kSame;
  // The bytes decide, never the file's identity, size and time: a network file system answers
  // those from a cache (sshfs for 20 s, NFS for its attribute time), and a file rewritten in place
  // and touched back to its old time keeps them all. Opening the file revalidates it (NFS's
  // close-to-open rule; FUSE drops its cached pages at an open), so what is read is what is there.
  // Read with the system's calls: a stream's buffer throws at a read that fails.
  const int fd = ::open(stamp.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Gone: nothing of anyone's is lost.
    error = errno;
    if (error == ENOENT || error == ENOTDIR) return SinceStamp::kSame;
    return SinceStamp::kUnread;
  }
  std::string contents;
  char block[65536];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      ::close(fd);
      return SinceStamp::kUnread;
    }
    if (n == 0) break;
    contents.append(block, static_cast<size_t>(n));
  }
  ::close(fd);
  const bool changed = static_cast<long long>(contents.size()) != stamp.size ||
                       std::hash<std::string_view>{}(contents) != stamp.contentHash;
  return changed ? SinceStamp::kChanged : SinceStamp::kSame;
}

Progress::~Progress() {
  if (m_last >= 0.0f && m_last < 1.0f) Report(1.0f);
}

bool Progress::Report(float fraction) {
  if (CDVDProject::g_m_readwrite_callback == nullptr) return true;
  const auto nowMs = static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                         std::chrono::steady_clock::now().time_since_epoch())
                                                         .count());
  if (fraction < 1.0f && fraction > 0.0f && fraction - m_last < 0.01f && nowMs - m_lastMs < 100) return true;
  m_last = fraction;
  m_lastMs = nowMs;
  return CDVDProject::g_m_readwrite_callback(CDVDProject::g_m_readwrite_callback_userdata, fraction) == 0;
}

void SetLastFileError(CString text) {
  t_lastError = std::move(text);
}
CString LastFileError() {
  return t_lastError;
}

}  // namespace pictavo::data::projectfile

CString CDVDProject::GetLastFileError() {
  return pictavo::data::projectfile::LastFileError();
}
