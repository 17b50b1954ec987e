/*
 * Encodes and decodes the item id lists that stand for places in the shell tree. ParsePath turns
 * text into a canonical list, Resolve turns a list into a Location, and Children, Attributes,
 * DisplayName and TypeName answer from that Location. EncodeItem and Decode share one byte layout
 * and must change together. ParsePath must pick the same roots that Children lists, or a walk down
 * from the desktop would arrive at a different list for the same path; DesktopListsEntries is the
 * test both use.
 */
#include "platform/shellapi/Namespace.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/com/TaskMemory.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Unicode.h"
#include "platform/shellapi/PlaceNames.h"
#include "platform/shellapi/ShellFolder.h"
#include "platform/shellapi/UserFolders.h"

namespace pictavo::shell::detail {

namespace {

constexpr char kComputer = 'C';
constexpr char kNetwork = 'W';
constexpr char kRooted = 'R';
constexpr char kNamed = 'N';
constexpr size_t kItemOverhead = sizeof(USHORT) + 2 + 1;  // length, kind, flag, NUL

// The text is a view into the bytes given to Decode, so an Item must not outlive them.
struct Item {
  char kind;
  bool folder;
  std::string_view text;
};

// The items of a list; nothing when the bytes are not a list this shell made.
std::optional<std::vector<Item>> Decode(std::string_view bytes) {
  std::vector<Item> items;
  while (!bytes.empty()) {
    // A single leftover byte cannot hold a length.
    if (bytes.size() < sizeof(USHORT)) return std::nullopt;
    USHORT cb;
    std::memcpy(&cb, bytes.data(), sizeof cb);
    // The lower bound keeps the subtraction below from wrapping and makes each round consume
    // bytes, as a cb of 0 would loop forever. The upper bound keeps the read of the closing NUL
    // inside the list.
    if (cb < kItemOverhead || cb > bytes.size() || bytes[cb - 1] != '\0') return std::nullopt;
    const std::string_view text = bytes.substr(sizeof(USHORT) + 2, cb - kItemOverhead);
    // Paths built from this text reach the system as C strings, which an inner NUL would cut
    // short.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    items.push_back({bytes[2], bytes[3] != 0, text});
    bytes.remove_prefix(cb);
  }
  return items;
}

bool IsFolderOnDisk(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether `path` lies strictly below `folder` (both normalised).
bool IsBelow(const std::string& path, const std::string& folder) {
  // The root already ends in a slash, so the test below would look for a second one and miss
  // "/usr".
  if (folder == "/") return path.size() > 1;
  // The slash test stops siblings from matching: "/mnt/data2" starts with "/mnt/data", but its
  // character 9 is '2'.
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         path[folder.size()] == '/';
}

std::string DesktopFolder() {
  return Normalize(UserFolderPath(UserFolder::kDesktop));
}

// The desktop shows the desktop folder's entries unless that folder is the home folder itself
// (whose entries the home item shows) or does not exist.
bool DesktopListsEntries(const std::string& desktop, const std::string& home) {
  return !desktop.empty() && desktop != home && IsFolderOnDisk(desktop);
}

// The components of `path` below `folder`, each with its list item.
void AppendNamedItems(IdBytes& ids, const std::string& folder, const std::string& path) {
  std::string at = folder;
  // Skips the folder and its slash: "/home/u/a/b" below "/home/u" leaves "a/b" after 8 characters.
  // The path must lie strictly below the folder, since an equal one would make substr throw for
  // folders other than "/".
  std::string_view rest = std::string_view(path).substr(folder == "/" ? 1 : folder.size() + 1);
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view name = rest.substr(0, slash);
    at = path::Join(at, name);
    ids += EncodeItem(kNamed, IsFolderOnDisk(at), name);
    // Needed on the last component: npos + 1 wraps to 0, so the loop would go on with the same
    // name.
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
}

std::string MountDisplayName(const std::string& mount) {
  if (mount == "/") return GetPlaceNames().fileSystem + " (/)";
  return std::string(path::FileName(mount)) + " (" + mount + ")";
}

std::string HoldingMount(const std::string& path) {
  // The longest matching mount wins, whatever the order of the list: with "/", "/mnt" and
  // "/mnt/data", the path "/mnt/data/x" gives "/mnt/data". Starting from "/" gives every absolute
  // path a holder.
  std::string best = "/";
  for (const std::string& mount : MountPoints())
    if ((path == mount || IsBelow(path, mount)) && mount.size() > best.size()) best = mount;
  return best;
}

bool IsRemovableMount(const std::string& mount) {
  const UINT type = GetDriveType(mount.c_str());
  return type == DRIVE_REMOVABLE || type == DRIVE_CDROM;
}

bool HasSubfolder(const std::string& folder) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return false;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (entry->d_type == DT_DIR) return true;
    // Links are followed, and some file systems report no entry type, so both cases cost a stat.
    // Other types are settled without one.
    if ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) && IsFolderOnDisk(path::Join(folder, name)))
      return true;
  }
  return false;
}

}  // namespace

IdBytes NamedItems(const std::string& folder, const std::string& path) {
  IdBytes ids;
  AppendNamedItems(ids, folder, path);
  return ids;
}

IdBytes EncodeItem(char kind, bool folder, std::string_view text) {
  // A folder "abc" of kind 'N' takes 5 + 3 = 8 bytes: the length 8 in bytes 0 and 1, the kind, the
  // flag, the text in bytes 4 to 6, and a NUL left over from the zero fill.
  const size_t cb = kItemOverhead + text.size();
  IdBytes out(cb, '\0');
  const auto length = static_cast<USHORT>(cb);
  std::memcpy(out.data(), &length, sizeof length);
  out[2] = kind;
  out[3] = folder ? 1 : 0;
  std::copy(text.begin(), text.end(), out.begin() + 4);  // an empty view may have no data at all
  return out;
}

IdBytes BytesOf(LPCITEMIDLIST pidl) {
  if (!pidl) return {};
  // The size from ILGetSize includes the two-byte terminator, which IdBytes leaves out so that
  // lists can be joined by plain concatenation.
  return IdBytes(reinterpret_cast<const char*>(pidl), ILGetSize(pidl) - sizeof(USHORT));
}

LPITEMIDLIST MakeList(const IdBytes& bytes) {
  // Empty bytes, the desktop, still get a two-byte allocation for the terminator, so null means
  // only that memory ran out.
  auto* out = static_cast<char*>(CoTaskMemAlloc(bytes.size() + sizeof(USHORT)));
  if (!out) return nullptr;
  std::memcpy(out, bytes.data(), bytes.size());
  std::memset(out + bytes.size(), 0, sizeof(USHORT));
  return reinterpret_cast<LPITEMIDLIST>(out);
}

std::string Normalize(std::string_view text) {
  const std::string native = path::ToNative(text);
  if (native.empty() || native[0] != '/') return {};
  // The parts are views into native, which has to live until the result is joined. "/a/./b//../c/"
  // collects a and b, drops b at "..", adds c and gives "/a/c". Links are not consulted: ".."
  // removes the name before it even when that name is a link.
  std::vector<std::string_view> parts;
  std::string_view rest(native);
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (part == "..") {
      // At the root ".." has nothing to remove and is ignored, so "/../x" becomes "/x".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  std::string out;
  for (std::string_view part : parts) (out += '/') += part;
  return out.empty() ? "/" : out;
}

std::vector<std::string> MountPoints() {
  std::vector<std::string> mounts;
  const DWORD size = GetLogicalDriveStrings(0, nullptr);
  std::string list(size + 1, '\0');
  const DWORD used = GetLogicalDriveStrings(static_cast<DWORD>(list.size()), list.data());
  // The mount table can grow between the two calls; a list that no longer fits, or an empty one,
  // falls back to the root alone.
  if (used == 0 || used >= list.size()) return {"/"};
  // The strings stand one after another, each with its NUL, and an empty one ends them. Their
  // order is kept because ParsePath uses it as the drive letter order.
  for (const char* at = list.c_str(); *at; at += std::strlen(at) + 1) mounts.push_back(Normalize(at));
  return mounts;
}

std::optional<Location> Resolve(LPCITEMIDLIST absolute) {
  return Resolve(BytesOf(absolute));
}

std::optional<Location> Resolve(const IdBytes& absolute) {
  const auto items = Decode(absolute);
  if (!items) return std::nullopt;
  // Starts as the desktop and moves one level down with each item; an empty list therefore
  // resolves to the desktop. Whether a file-system item still exists is not checked, and its
  // folder flag is the one stored in the list.
  Location at;
  for (size_t index = 0; index < items->size(); ++index) {
    const Item& item = (*items)[index];
    switch (item.kind) {
      case kComputer:
      case kNetwork:
        if (index != 0) return std::nullopt;
        at.kind = item.kind == kComputer ? Location::Kind::kComputer : Location::Kind::kNetwork;
        break;
      case kRooted: {
        const bool home = at.kind == Location::Kind::kDesktop && index == 0;
        const bool mount = at.kind == Location::Kind::kComputer && index == 1;
        // A rooted item stands first as the home folder or directly after Computer as a mount
        // point. Its text must already be in normal form, so "/mnt/" is refused because it
        // normalises to "/mnt".
        if ((!home && !mount) || Normalize(item.text) != item.text) return std::nullopt;
        at.kind = Location::Kind::kFileSystem;
        at.root = home ? Location::Root::kHome : Location::Root::kMount;
        at.path = std::string(item.text);
        at.name = at.path == "/" ? "/" : std::string(path::FileName(at.path));
        at.folder = item.folder;
        break;
      }
      case kNamed: {
        // A name must step down exactly one level; a slash or ".." would let one item skip levels
        // or leave its parent.
        if (item.text.empty() || item.text == "." || item.text == ".." ||
            item.text.find('/') != std::string_view::npos)
          return std::nullopt;
        // A first named item belongs to the desktop folder. A later one needs a file-system parent
        // that was recorded as a folder, so nothing can follow a file or Network.
        if (at.kind == Location::Kind::kDesktop && index == 0)
          at.path = DesktopFolder();
        else if (at.kind != Location::Kind::kFileSystem || !at.folder)
          return std::nullopt;
        at.kind = Location::Kind::kFileSystem;
        at.root = Location::Root::kNone;
        at.path = path::Join(at.path, item.text);
        at.name = std::string(item.text);
        at.folder = item.folder;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return at;
}

Parsed ParsePath(std::string_view text) {
  Parsed out;
  if (text.size() > 2 && text.substr(0, 2) == "::") {
    if (unicode::EqualsNoCase(text, kComputerParsingName))
      out.ids = EncodeItem(kComputer, true, {});
    else if (unicode::EqualsNoCase(text, kNetworkParsingName))
      out.ids = EncodeItem(kNetwork, true, {});
    else
      out.error = ERROR_FILE_NOT_FOUND;
    return out;
  }
  std::string spelled(text);
  // "C:", "C:\..." name the mount points in the kernel's drive order.
  if (text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0])) &&
      (text.size() == 2 || path::IsSeparator(text[2]))) {
    // C is index 0. With "/mnt/data" as the second mount, "D:\x" gives index 1 and "/mnt/data/x";
    // A and B give negative indexes and fail.
    const int index = std::toupper(static_cast<unsigned char>(text[0])) - 'C';
    const std::vector<std::string> mounts = MountPoints();
    if (index < 0 || static_cast<size_t>(index) >= mounts.size()) {
      out.error = ERROR_PATH_NOT_FOUND;
      return out;
    }
    // A bare "C:" has only two characters, so the min keeps substr within the text. The extra
    // slash after a "/" mount is folded by Normalize.
    spelled = mounts[index] + "/" + std::string(text.substr(std::min<size_t>(text.size(), 3)));
  }
  const std::string native = Normalize(spelled);
  if (native.empty()) {
    out.error = ERROR_INVALID_NAME;
    return out;
  }
  struct stat st;
  // The lstat lets a link with a missing target count as existing.
  if (::stat(native.c_str(), &st) != 0 && ::lstat(native.c_str(), &st) != 0) {
    // If the parent folder is there, only the last component is missing; otherwise the path itself
    // is wrong.
    out.error =
        IsFolderOnDisk(std::string(path::Folder(native))) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    return out;
  }
  const std::string home = Normalize(HomeFolder());
  const std::string desktop = DesktopFolder();
  // The order of these tests makes the list canonical. With home "/home/u" and desktop
  // "/home/u/Desktop", the file "/home/u/Desktop/a" is one named item, the desktop folder itself
  // is the home item plus "Desktop", and "/etc/hosts" is Computer, the mount "/", "etc" and
  // "hosts".
  if (DesktopListsEntries(desktop, home) && IsBelow(native, desktop)) {
    AppendNamedItems(out.ids, desktop, native);
  } else if (home != "/" && (native == home || IsBelow(native, home))) {
    out.ids = EncodeItem(kRooted, true, home);
    if (native != home) AppendNamedItems(out.ids, home, native);
  } else {
    const std::string mount = HoldingMount(native);
    out.ids = EncodeItem(kComputer, true, {}) + EncodeItem(kRooted, true, mount);
    if (native != mount) AppendNamedItems(out.ids, mount, native);
  }
  return out;
}

std::optional<Location> LocationOfPath(std::string_view path) {
  // Only existing paths get a location, with the same root that their canonical list gives them;
  // the error code is dropped.
  const Parsed parsed = ParsePath(path);
  if (parsed.error) return std::nullopt;
  return Resolve(parsed.ids);
}

bool Children(const Location& folder, bool folders, bool nonFolders, bool hidden, std::vector<IdBytes>& out,
              DWORD& error) {
  out.clear();
  error = ERROR_SUCCESS;
  std::string listed;
  switch (folder.kind) {
    case Location::Kind::kDesktop: {
      const std::string home = Normalize(HomeFolder());
      // These fixed items count as folders and stay ahead of the sorted entries.
      if (folders) {
        if (home != "/") out.push_back(EncodeItem(kRooted, true, home));
        out.push_back(EncodeItem(kComputer, true, {}));
        out.push_back(EncodeItem(kNetwork, true, {}));
      }
      const std::string desktop = DesktopFolder();
      // A desktop folder that is missing or is the home folder itself is no error; the fixed items
      // are the whole answer.
      if (!DesktopListsEntries(desktop, home)) return true;
      listed = desktop;
      break;
    }
    case Location::Kind::kComputer:
      if (folders)
        for (const std::string& mount : MountPoints()) out.push_back(EncodeItem(kRooted, true, mount));
      return true;
    case Location::Kind::kNetwork:
      return true;
    case Location::Kind::kFileSystem:
      listed = folder.path;
      break;
  }

  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(listed.c_str()), ::closedir);
  if (!dir) {
    // errno must be read before any other call can change it.
    error = errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno);
    return false;
  }
  struct Entry {
    std::string name;
    bool folder;
  };
  std::vector<Entry> entries;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (!hidden && name[0] == '.') continue;
    bool isFolder = entry->d_type == DT_DIR;
    // A link to a folder is listed as a folder, so the flag in its list lets Resolve accept items
    // below it.
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
      isFolder = IsFolderOnDisk(path::Join(listed, name));
    if (isFolder ? folders : nonFolders) entries.push_back({name, isFolder});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    const int order = unicode::CompareNoCase(a.name, b.name);
    // Names that differ only in case, such as "A" and "a", are ordered by their bytes, so the
    // result does not depend on the order of readdir.
    return order != 0 ? order < 0 : a.name < b.name;
  });
  for (const Entry& entry : entries) out.push_back(EncodeItem(kNamed, entry.folder, entry.name));
  return true;
}

DWORD Attributes(const Location& item, DWORD wanted) {
  // wanted spares costly lookups but does not mask the result, which can hold bits the caller did
  // not ask for.
  switch (item.kind) {
    case Location::Kind::kDesktop:
    case Location::Kind::kComputer:
      return SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER;
    case Location::Kind::kNetwork:
      return SFGAO_FOLDER;
    case Location::Kind::kFileSystem:
      break;
  }
  struct stat st;
  const bool exists = ::stat(item.path.c_str(), &st) == 0;
  // The disk decides while the item exists; the flag stored in the list is only the fallback.
  const bool folder = exists ? S_ISDIR(st.st_mode) : item.folder;
  DWORD attributes = SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_CANLINK;
  // The home folder and mount points can be copied or linked, but not moved, renamed or deleted.
  if (item.root == Location::Root::kNone) attributes |= SFGAO_CANMOVE | SFGAO_CANRENAME | SFGAO_CANDELETE;
  attributes |= folder ? SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_DROPTARGET : SFGAO_STREAM;
  if (item.root == Location::Root::kNone && !item.name.empty() && item.name[0] == '.')
    attributes |= SFGAO_HIDDEN;
  struct stat link;
  // stat above followed the link, so only lstat can tell that the item is one.
  if (::lstat(item.path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) attributes |= SFGAO_LINK;
  // access also fails for a missing item, which must not be reported as read-only.
  if (exists && ::access(item.path.c_str(), W_OK) != 0) attributes |= SFGAO_READONLY;
  // Mount tables are read only when the answer needs them: for SFGAO_REMOVABLE, and for a mount
  // root's sub-folders, which a removable medium answers without being read.
  const bool mountRoot = item.root == Location::Root::kMount;
  bool removable = false;
  if ((wanted & SFGAO_REMOVABLE) || (mountRoot && (wanted & SFGAO_HASSUBFOLDER))) {
    removable = IsRemovableMount(mountRoot ? item.path : HoldingMount(item.path));
    if (removable) attributes |= SFGAO_REMOVABLE;
  }
  if ((wanted & SFGAO_HASSUBFOLDER) && folder && ((removable && mountRoot) || HasSubfolder(item.path)))
    attributes |= SFGAO_HASSUBFOLDER;
  return attributes;
}

std::string DisplayName(const Location& item, DWORD flags) {
  const bool parsing = flags & SHGDN_FORPARSING;
  switch (item.kind) {
    case Location::Kind::kDesktop:
      return parsing ? DesktopFolder() : GetPlaceNames().desktop;
    case Location::Kind::kComputer:
      return parsing ? kComputerParsingName : GetPlaceNames().computer;
    case Location::Kind::kNetwork:
      return parsing ? kNetworkParsingName : GetPlaceNames().network;
    case Location::Kind::kFileSystem:
      break;
  }
  if (item.root == Location::Root::kHome) return parsing ? item.path : GetPlaceNames().home;
  if (item.root == Location::Root::kMount) return parsing ? item.path : MountDisplayName(item.path);
  // Parsing alone gives the full path; together with SHGDN_INFOLDER it gives just the last
  // component. The home folder and mounts returned above keep their full path in both cases.
  return parsing && !(flags & SHGDN_INFOLDER) ? item.path : item.name;
}

std::string TypeName(const Location& item) {
  if (item.kind != Location::Kind::kFileSystem) return "System Folder";
  if (item.root == Location::Root::kMount) {
    switch (GetDriveType(item.path.c_str())) {
      case DRIVE_REMOVABLE:
        return "Removable Disk";
      case DRIVE_CDROM:
        return "CD Drive";
      case DRIVE_REMOTE:
        return "Network Drive";
      case DRIVE_RAMDISK:
        return "RAM Disk";
      default:
        return "Local Disk";
    }
  }
  struct stat st;
  // As in Attributes, the stored flag counts only when the item cannot be read from disk.
  const bool folder = ::stat(item.path.c_str(), &st) == 0 ? S_ISDIR(st.st_mode) : item.folder;
  return folder ? "File folder" : TypeNameOfFile(item.name);
}

}  // namespace pictavo::shell::detail

LPITEMIDLIST ILCreateFromPath(LPCSTR path) {
  if (!path) return nullptr;
  const auto parsed = pictavo::shell::detail::ParsePath(path);
  if (parsed.error) {
    // The Win32 code from ParsePath reaches the caller through the last error, as the null result
    // cannot carry it.
    SetLastError(parsed.error);
    return nullptr;
  }
  return pictavo::shell::detail::MakeList(parsed.ids);
}
