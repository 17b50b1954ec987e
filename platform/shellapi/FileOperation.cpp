/*
 * Runs a copy, move, rename or delete over a list of sources, blocking until it ends. Run expands
 * the double-NUL source list into absolute paths, stopping on a bad one before anything changes,
 * and hands them to the method for the requested function. Those methods settle targets, conflicts
 * and questions to the user; Place then does the disk work for one copied or moved item. Errors
 * travel back as Win32 codes, mostly through Fail, which may show them, and each completed change
 * is announced after it has happened.
 */
#include "platform/shellapi/FileOperation.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/OwnFolders.h"
#include "platform/kernel/Path.h"
#include "platform/shellapi/ChangeNotify.h"
#include "platform/shellapi/Namespace.h"
#include "platform/shellapi/Trash.h"
#include "platform/user/MessageBox.h"

namespace {

namespace fs = std::filesystem;
using pictavo::shell::detail::Normalize;

// An empty string ends the list, so "a\0b\0\0" gives "a" and "b". A buffer without the second NUL
// would be read past its end. Null gives an empty list.
std::vector<std::string> SplitList(LPCSTR list) {
  std::vector<std::string> out;
  if (!list) return out;
  for (const char* at = list; *at; at += std::strlen(at) + 1) out.emplace_back(at);
  return out;
}

std::string Absolute(const std::string& spelled) {
  std::string native = pictavo::path::ToNative(spelled);
  if (pictavo::path::IsRelative(native)) {
    std::error_code error;
    native = pictavo::path::Join(fs::current_path(error).string(), native);
  }
  return Normalize(native);
}

// lstat looks at the link itself, so a symbolic link whose target is gone still counts as existing
// and its name as taken.
bool Exists(const std::string& path, struct stat* st = nullptr) {
  struct stat local;
  return ::lstat(path.c_str(), st ? st : &local) == 0;
}

// stat follows links, so a link to a folder is a folder here. Callers that must treat the link as
// an item of its own also test is_symlink.
bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The sources with their wildcards expanded, or the Win32 error.
DWORD ExpandSources(const std::vector<std::string>& spelled, bool filesOnly, std::vector<std::string>& out) {
  for (const std::string& source : spelled) {
    const std::string path = Absolute(source);
    const std::string_view name = pictavo::path::FileName(path);
    if (!pictavo::path::HasWildcards(name)) {
      // A missing item in an existing folder is "file not found"; when the folder is missing too,
      // it is "path not found".
      if (!Exists(path))
        return IsFolder(std::string(pictavo::path::Folder(path))) ? ERROR_FILE_NOT_FOUND
                                                                  : ERROR_PATH_NOT_FOUND;
      out.push_back(path);
      continue;
    }
    const std::string folder(pictavo::path::Folder(path));
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return pictavo::ErrorFromErrno(errno);
    std::vector<std::string> matches;
    while (const dirent* entry = ::readdir(dir.get())) {
      const std::string entryName = entry->d_name;
      if (entryName == "." || entryName == ".." || !pictavo::path::MatchesWildcard(entryName, name)) continue;
      const std::string match = pictavo::path::Join(folder, entryName);
      if (filesOnly && IsFolder(match)) continue;
      matches.push_back(match);
    }
    // readdir gives entries in no fixed order; sorting makes the order of work, and so the point
    // where a failure stops it, repeatable.
    std::sort(matches.begin(), matches.end());
    out.insert(out.end(), matches.begin(), matches.end());
  }
  return ERROR_SUCCESS;
}

// "<title> - Copy<ext>", then "<title> - Copy (2)<ext>" ..., the first free one.
std::string FreeCopyName(const std::string& path) {
  const std::string folder(pictavo::path::Folder(path));
  const std::string name(pictavo::path::FileName(path));
  const bool folderItem = IsFolder(path);
  // A folder's name has no extension to preserve: folder "v1.2" becomes "v1.2 - Copy", while file
  // "a.txt" becomes "a - Copy.txt", then "a - Copy (2).txt".
  const std::string title = folderItem ? name : std::string(pictavo::path::FileTitle(name));
  const std::string extension = folderItem ? std::string() : std::string(pictavo::path::Extension(name));
  for (int n = 1;; ++n) {
    const std::string candidate = pictavo::path::Join(
        folder, title + " - Copy" + (n == 1 ? std::string() : " (" + std::to_string(n) + ")") + extension);
    if (!Exists(candidate)) return candidate;
  }
}

class Operation {
 public:
  explicit Operation(SHFILEOPSTRUCT& op) : m_op(op) {}

  int Run() {
    // Both result fields are reset first, so values left from an earlier use of the same struct
    // can't be taken for this run's outcome.
    m_op.fAnyOperationsAborted = FALSE;
    m_op.hNameMappings = nullptr;
    std::vector<std::string> sources;
    DWORD error = ExpandSources(SplitList(m_op.pFrom), m_op.fFlags & FOF_FILESONLY, sources);
    // A wildcard may match nothing without being an error in itself. Rejecting the empty list here
    // also lets the methods below use sources[0] freely.
    if (error == ERROR_SUCCESS && sources.empty()) error = ERROR_INVALID_PARAMETER;
    if (error != ERROR_SUCCESS) return Fail(error, m_op.pFrom ? m_op.pFrom : "");
    switch (m_op.wFunc) {
      case FO_DELETE:
        return Delete(sources);
      case FO_RENAME:
        return Rename(sources);
      case FO_COPY:
      case FO_MOVE:
        return Transfer(sources, m_op.wFunc == FO_MOVE);
      default:
        return ERROR_INVALID_PARAMETER;
    }
  }

 private:
  bool Confirms() const { return !(m_op.fFlags & FOF_NOCONFIRMATION); }

  // Shows the error if allowed and returns it unchanged, so callers can write `return Fail(...)`.
  // ERROR_CANCELLED stays silent because the user made that choice.
  int Fail(DWORD error, const std::string& path) {
    if (!(m_op.fFlags & FOF_NOERRORUI) && error != ERROR_CANCELLED) {
      // Indexed by wFunc: FO_MOVE is 1 and FO_RENAME is 4, so the order must follow the FO_*
      // values and slot 0 is only a filler.
      static const char* const kVerbs[] = {"", "move", "copy", "delete", "rename"};
      const char* verb = m_op.wFunc <= FO_RENAME ? kVerbs[m_op.wFunc] : "use";
      const std::string text = std::string("Cannot ") + verb + " " +
                               std::string(pictavo::path::FileName(path)) + ": " +
                               std::strerror(ErrnoOf(error)) + ".";
      MessageBox(m_op.hwnd, text.c_str(), "Error", MB_OK | MB_ICONERROR);
    }
    return static_cast<int>(error);
  }

  // Maps back to errno only to borrow strerror's wording for the message box. Codes not listed
  // read as a general I/O error, while the caller still gets the exact code.
  static int ErrnoOf(DWORD error) {
    switch (error) {
      case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND:
        return ENOENT;
      case ERROR_ACCESS_DENIED:
        return EACCES;
      case ERROR_ALREADY_EXISTS:
      case ERROR_FILE_EXISTS:
        return EEXIST;
      case ERROR_DISK_FULL:
      case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
      case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
      case ERROR_INVALID_PARAMETER:
        return EINVAL;
      default:
        return EIO;
    }
  }

  int Delete(const std::vector<std::string>& sources) {
    const bool toTrash = m_op.fFlags & FOF_ALLOWUNDO;
    // One question covers the whole batch and comes before the first removal, so refusing leaves
    // every source in place.
    if (Confirms()) {
      const std::string what = sources.size() == 1
                                   ? "'" + std::string(pictavo::path::FileName(sources[0])) + "'"
                                   : "these " + std::to_string(sources.size()) + " items";
      const std::string text = toTrash ? "Are you sure you want to move " + what + " to the Trash?"
                                       : "Are you sure you want to permanently delete " + what + "?";
      if (MessageBox(m_op.hwnd, text.c_str(), "Confirm Delete", MB_YESNO | MB_ICONQUESTION) != IDYES) {
        m_op.fAnyOperationsAborted = TRUE;
        return ERROR_CANCELLED;
      }
    }
    for (const std::string& source : sources) {
      std::error_code looked;
      // Decided before the removal, since afterwards there is nothing left to examine. A link to a
      // folder is reported as a deleted file.
      const bool folder = IsFolder(source) && !fs::is_symlink(source, looked);
      DWORD error = ERROR_SUCCESS;
      if (toTrash) {
        error = pictavo::shell::MoveToTrash(source);
      } else {
        std::error_code failure;
        // remove_all deletes a symbolic link itself, not what it points to, and a source that has
        // vanished meanwhile is not a failure.
        fs::remove_all(source, failure);
        if (failure) error = pictavo::ErrorFromErrno(failure.value());
      }
      if (error != ERROR_SUCCESS) return Fail(error, source);
      SHChangeNotify(folder ? SHCNE_RMDIR : SHCNE_DELETE, SHCNF_PATH, source.c_str(), nullptr);
    }
    return 0;
  }

  int Rename(const std::vector<std::string>& sources) {
    const std::vector<std::string> targets = SplitList(m_op.pTo);
    if (sources.size() != 1 || targets.size() != 1) return Fail(ERROR_INVALID_PARAMETER, sources[0]);
    const std::string& source = sources[0];
    // A bare name is placed beside the source, not in the current directory: "b.txt" for
    // "/d/a.txt" gives "/d/b.txt". A target with a separator is resolved like any other path.
    const std::string target = pictavo::path::LastSeparator(targets[0]) == std::string::npos
                                   ? Normalize(pictavo::path::Join(pictavo::path::Folder(source), targets[0]))
                                   : Absolute(targets[0]);
    if (target == source) return 0;
    // POSIX rename silently replaces an existing file, so the taken name has to be caught
    // beforehand.
    if (Exists(target)) return Fail(ERROR_ALREADY_EXISTS, target);
    const bool folder = IsFolder(source);
    if (::rename(source.c_str(), target.c_str()) != 0) return Fail(pictavo::ErrorFromErrno(errno), source);
    SHChangeNotify(folder ? SHCNE_RENAMEFOLDER : SHCNE_RENAMEITEM, SHCNF_PATH, source.c_str(),
                   target.c_str());
    return 0;
  }

  int Transfer(const std::vector<std::string>& sources, bool move) {
    const std::vector<std::string> targets = SplitList(m_op.pTo);
    const bool multi = m_op.fFlags & FOF_MULTIDESTFILES;
    // With FOF_MULTIDESTFILES targets pair with sources by index, so the counts must match;
    // otherwise exactly one target is accepted.
    if (targets.empty() || (multi && targets.size() != sources.size()) || (!multi && targets.size() != 1))
      return Fail(ERROR_INVALID_PARAMETER, sources[0]);
    const std::string single = Absolute(targets[0]);
    // Several sources force the single target to be a folder even if it doesn't exist yet; Place
    // creates it. One source goes inside only when the target is already a folder, else the target
    // is its new name.
    const bool intoFolder = !multi && (sources.size() > 1 || IsFolder(single));
    for (size_t i = 0; i < sources.size(); ++i) {
      const std::string& source = sources[i];
      std::string target = multi        ? Absolute(targets[i])
                           : intoFolder ? pictavo::path::Join(single, pictavo::path::FileName(source))
                                        : single;
      if (target == source) {
        if (move) continue;  // already there
        target = FreeCopyName(source);
      } else if (target.size() > source.size() && target.compare(0, source.size(), source) == 0 &&
                 target[source.size()] == '/') {
        // The '/' check separates real children from names that merely begin alike: "/a/b" into
        // "/a/b/c" is refused, while "/a/b" to "/a/bc" goes on. Without it a recursive copy could
        // meet its own output.
        return Fail(ERROR_INVALID_PARAMETER, source);  // a folder into itself
      } else if (Exists(target) && !(IsFolder(target) && IsFolder(source))) {
        // Two folders skip this branch and are merged without a question. With FOF_NOCONFIRMATION
        // and no FOF_RENAMEONCOLLISION, neither case below applies and Place replaces the target.
        if (m_op.fFlags & FOF_RENAMEONCOLLISION) {
          target = FreeCopyName(target);
        } else if (Confirms()) {
          const std::string text = "This folder already contains a file named '" +
                                   std::string(pictavo::path::FileName(target)) +
                                   "'.\n\nWould you like to replace the existing file?";
          const int answer =
              MessageBox(m_op.hwnd, text.c_str(), "Confirm File Replace", MB_YESNOCANCEL | MB_ICONQUESTION);
          if (answer != IDYES) {
            // Set for No as well as Cancel, so a run that skips a file can return 0 and still have
            // this flag set.
            m_op.fAnyOperationsAborted = TRUE;
            if (answer == IDNO) continue;
            return ERROR_CANCELLED;
          }
        }
      }
      const DWORD error = Place(source, target, move);
      if (error != ERROR_SUCCESS) return Fail(error, source);
    }
    return 0;
  }

  // Copies or moves one item to exactly `target`, merging folders.
  DWORD Place(const std::string& source, const std::string& target, bool move) {
    std::error_code failure;
    // The parent must exist before either rename or copy can create the target.
    if (!pictavo::kernel::MakeUserFolders(std::string(pictavo::path::Folder(target)), failure))
      return pictavo::ErrorFromErrno(failure.value());
    std::error_code looked;
    const bool folder = IsFolder(source) && !fs::is_symlink(source, looked);
    // Renaming is tried first because it needs no copying of contents. Its failure isn't reported:
    // a target on another file system, for example, falls through to the copy below.
    if (move && !Exists(target) && ::rename(source.c_str(), target.c_str()) == 0) {
      SHChangeNotify(folder ? SHCNE_RENAMEFOLDER : SHCNE_RENAMEITEM, SHCNF_PATH, source.c_str(),
                     target.c_str());
      return ERROR_SUCCESS;
    }
    if (move && Exists(target) && !folder) {
      // Replacing a file: rename over it when both are on one file system.
      if (::rename(source.c_str(), target.c_str()) == 0) {
        SHChangeNotify(SHCNE_RENAMEITEM, SHCNF_PATH, source.c_str(), target.c_str());
        return ERROR_SUCCESS;
      }
    }
    // Links are copied as links rather than followed, and files already in a merged folder are
    // overwritten while its other contents stay.
    const auto options =
        fs::copy_options::recursive | fs::copy_options::copy_symlinks | fs::copy_options::overwrite_existing;
    // Must be read before the copy, after which the target exists either way; it decides between a
    // "created" and an "updated" notice.
    const bool existed = Exists(target);
    fs::copy(source, target, options, failure);
    if (failure) return pictavo::ErrorFromErrno(failure.value());
    if (!existed)
      SHChangeNotify(folder ? SHCNE_MKDIR : SHCNE_CREATE, SHCNF_PATH, target.c_str(), nullptr);
    else
      SHChangeNotify(SHCNE_UPDATEITEM, SHCNF_PATH, target.c_str(), nullptr);
    if (move) {
      // Reached only after the copy has succeeded, so a failed copy leaves the source whole. If
      // the removal fails, the copy stays and the error is returned.
      fs::remove_all(source, failure);
      if (failure) return pictavo::ErrorFromErrno(failure.value());
      SHChangeNotify(folder ? SHCNE_RMDIR : SHCNE_DELETE, SHCNF_PATH, source.c_str(), nullptr);
    }
    return ERROR_SUCCESS;
  }

  // The caller's own struct, not a copy: the abort flag is written straight into it, so it must
  // outlive this object.
  SHFILEOPSTRUCT& m_op;
};

}  // namespace

int SHFileOperation(LPSHFILEOPSTRUCT operation) {
  if (!operation) return ERROR_INVALID_PARAMETER;
  return Operation(*operation).Run();
}
