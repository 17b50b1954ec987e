// The folder tree's nodes that are not plain folders: the drives under Computer (the mount
// points), their names and media, the network neighbourhood and the shared-folder overlay, and
// the image list the tree draws with.
#include <algorithm>
#include <cwchar>
#include <memory>
#include <vector>

#include "albums/FileTreeCtrl.h"
#include "platform/base/ErrorCodes.h"
#include "platform/comctl/ImageList.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/kernel/Unicode.h"
#include "platform/mfc/WinApp.h"
#include "platform/shellapi/FileInfo.h"
#include "platform/shellapi/KnownFolders.h"
#include "platform/shellapi/Network.h"
#include "platform/shellapi/ShellFolder.h"

namespace {

// Copies by the stored length, so a NUL inside the text would not cut the copy short.
std::string Str(const CString& text) {
  return std::string(text.GetString(), text.GetLength());
}

// The system's small image list, as the shell hands it out for the drive of the temporary folder.
// Shared by every tree and never destroyed here.
HIMAGELIST SmallSystemImageList() {
  char temp[MAX_PATH] = {};
  ::GetTempPath(sizeof temp, temp);
  SHFILEINFO info{};
  // With SHGFI_SYSICONINDEX the call's return value is the handle of the system image list itself.
  // The icon index written to `info` is not needed here.
  auto list = reinterpret_cast<HIMAGELIST>(
      ::SHGetFileInfo(temp, 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  // The temporary folder may not be there to ask about, so the root directory serves as a second
  // try. Null comes back only when both queries fail.
  if (!list)
    list = reinterpret_cast<HIMAGELIST>(
        ::SHGetFileInfo("/", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  return list;
}

}  // namespace

// --- the share list --------------------------------------------------------------------------

CShareList& GetShareList() {
  // Built on the first call, and the constructor enumerates at once, so no caller sees a list that
  // was never read.
  static CShareList list;
  return list;
}

CShareList::CShareList() {
  OSVERSIONINFO version{};
  version.dwOSVersionInfoSize = sizeof version;
  m_bNT = ::GetVersionEx(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
  Enumerate();
}

CShareList::~CShareList() {
  if (m_pBuffer) ::NetApiBufferFree(m_pBuffer);
}

// Drops the old result before asking for a new one, so a failed call leaves an empty list and not
// a stale one. Buffer and count change together: IsShared() walks the buffer by m_nEntries.
void CShareList::Enumerate() {
  // The share calls are part of our own platform, so there is no library to load for them.
  m_nEntries = 0;
  if (m_pBuffer) ::NetApiBufferFree(m_pBuffer);
  m_pBuffer = nullptr;
  DWORD read = 0, total = 0;
  if (::NetShareEnum(nullptr, 502, &m_pBuffer, MAX_PREFERRED_LENGTH, &read, &total, nullptr) !=
      NERR_Success) {
    // Nulled so that neither the destructor nor the next Enumerate() frees a pointer left from a
    // failed call.
    m_pBuffer = nullptr;
    return;
  }
  m_nEntries = m_pBuffer ? std::min(read, total) : 0;
}

BOOL CShareList::IsShared(const CString& strPath) const {
  if (!m_pBuffer || m_nEntries == 0) return FALSE;
  const auto* shares = reinterpret_cast<const SHARE_INFO_502*>(m_pBuffer);
  for (DWORD i = 0; i < m_nEntries; ++i) {
    const SHARE_INFO_502& share = shares[i];
    // The type is compared as a whole, so a disk share that also carries a flag bit such as
    // STYPE_SPECIAL is passed over.
    if (share.shi502_type != STYPE_DISKTREE && share.shi502_type != STYPE_PRINTQ) continue;
    if (!share.shi502_path) continue;
    // A UTF-8 sequence takes at most four bytes, so a path of MAX_PATH characters, terminator
    // included, fits.
    char path[MAX_PATH * 4] = {};
    ::WideCharToMultiByte(CP_UTF8, 0, share.shi502_path, -1, path, sizeof path, nullptr, nullptr);
    if (pictavo::path::SamePath(path, Str(strPath))) return TRUE;
  }
  return FALSE;
}

// --- the image list --------------------------------------------------------------------------

void CFileTreeCtrl::AttachImageList() {
  if (!GetSafeHwnd()) return;
  // When no list can be had, the control keeps the one it has, and the tree is still read again
  // below.
  if (HIMAGELIST list = SmallSystemImageList())
    SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(list));
  Refresh();
}

// --- drives ----------------------------------------------------------------------------------

void CFileTreeCtrl::RememberDrives() {
  m_drives.clear();
  char buffer[8192] = {};
  const DWORD length = ::GetLogicalDriveStrings(sizeof buffer, buffer);
  // Zero means failure, and a length beyond the buffer means the list did not fit. Either way
  // m_drives stays empty.
  if (length > 0 && length < sizeof buffer) {
    // The buffer holds strings one after another, ended by an empty one: "/", NUL, "/media/usb",
    // NUL, NUL gives two entries. The step of length plus one skips each terminator.
    for (const char* drive = buffer; *drive; drive += std::strlen(drive) + 1)
      m_drives.push_back(filetree::NormalizePath(drive));
  }
  // Set after a failed read too, so IsDrive() does not ask the system again on every call. The
  // next ShownDrives() does.
  m_bDrivesKnown = true;
}

// Answers from the remembered list, reading it only the first time. A volume mounted since then is
// not recognised until RememberDrives() runs again. Both sides went through NormalizePath(), so a
// plain comparison is enough.
BOOL CFileTreeCtrl::IsDrive(const CString& strPath) {
  if (strPath.IsEmpty()) return FALSE;
  if (!m_bDrivesKnown) RememberDrives();
  const std::string path = filetree::NormalizePath(Str(strPath));
  return std::find(m_drives.begin(), m_drives.end(), path) != m_drives.end();
}

// Picks the longest mount point that is a prefix of the path: if both "/" and "/media/usb" match
// "/media/usb/photos", the second wins. It never fills m_drives itself. The pointer refers into
// that vector, so it must not be kept across a RememberDrives() call, and it is null when nothing
// matches.
const std::string* CFileTreeCtrl::DriveHolding(const std::string& strPath) const {
  const std::string* best = nullptr;
  for (const std::string& drive : m_drives)
    if (filetree::HasPathPrefix(strPath, drive, false, nullptr) && (!best || drive.size() > best->size()))
      best = &drive;
  return best;
}

std::vector<std::unique_ptr<CFileTreeItem>> CFileTreeCtrl::ShownDrives() {
  RememberDrives();
  // The drives stay in the system's order: "/" first, then the other mount points.
  std::vector<std::unique_ptr<CFileTreeItem>> records;
  for (const std::string& drive : m_drives) {
    const CString path(drive.c_str());
    if (!IsDriveShown(path)) continue;
    auto record = std::make_unique<CFileTreeItem>();
    record->m_nKind = CFileTreeItem::kDrive;
    record->m_strPath = record->m_strName = path;
    records.push_back(std::move(record));
  }
  return records;
}

void CFileTreeCtrl::AddDrives(HTREEITEM hParent, BOOL bRedrawOff) {
  CWaitCursor wait;
  if (bRedrawOff) SetRedraw(FALSE);
  for (std::unique_ptr<CFileTreeItem>& record : ShownDrives()) {
    // Copied first because release() hands the record to the tree, and the order in which the
    // arguments of the call are evaluated is not fixed.
    const CString path = record->m_strPath;
    InsertItem(hParent, record.release(), m_bSharedOverlay && IsShared(path), GetPathIcon(path),
               GetPathSelectedIcon(path), TRUE);
  }
  if (bRedrawOff) RedrawOn();
}

// The desktop case lists items already in the tree, while Computer and Network are asked afresh
// and need not have been opened. `places` is cleared before any test, so it is empty whenever
// FALSE is returned.
BOOL CFileTreeCtrl::GetPlaces(HTREEITEM hItem, std::vector<CFileTreePlace>& places) {
  places.clear();
  CFileTreeItem* record = GetItemRecord(hItem);
  if (record == nullptr) return FALSE;
  std::vector<std::unique_ptr<CFileTreeItem>> records;
  if (hItem == m_hDesktop && !IsFolder(record->m_strPath)) {
    // No desktop folder on this system: the places the tree shows under the desktop that have a
    // folder to open.
    for (HTREEITEM child = GetChildItem(hItem); child != nullptr; child = GetNextSiblingItem(child))
      if (const CFileTreeItem* place = GetItemRecord(child); place != nullptr && IsFolder(place->m_strPath))
        places.push_back({GetItemText(child), place->m_strPath, GetPathIcon(place->m_strPath)});
    return TRUE;
  }
  if (hItem == m_hMyComputer) {
    records = ShownDrives();
  } else if (record->m_nKind == CFileTreeItem::kNetwork &&
             (hItem == m_hNetworkRoot || (record->m_pNetResource && !IsFolder(record->m_strPath)))) {
    // The result is ignored: a failed enumeration leaves `records` empty, and the caller gets TRUE
    // with no places.
    EnumerateNetwork(hItem, records);
  } else {
    return FALSE;
  }
  // A network container has no path to list: the tree shows it, the pane cannot open it.
  for (const std::unique_ptr<CFileTreeItem>& place : records)
    if (!place->m_strPath.IsEmpty())
      places.push_back({ItemText(place.get()), place->m_strPath, GetPathIcon(place->m_strPath)});
  return TRUE;
}

// Each drive type has its own bit in the mask, and a set bit hides it: 0x14 hides remote (0x04)
// and optical (0x10) drives. Types without a case here are shown whatever the mask says.
BOOL CFileTreeCtrl::IsDriveShown(const CString& strPath) {
  switch (::GetDriveType(strPath)) {
    case DRIVE_REMOVABLE:
      return !(m_dwHiddenDriveTypes & 0x01);
    case DRIVE_FIXED:
      return !(m_dwHiddenDriveTypes & 0x02);
    case DRIVE_REMOTE:
      return !(m_dwHiddenDriveTypes & 0x04);
    case DRIVE_CDROM:
      return !(m_dwHiddenDriveTypes & 0x10);
    case DRIVE_RAMDISK:
      return !(m_dwHiddenDriveTypes & 0x20);
    default:
      return TRUE;
  }
}

BOOL CFileTreeCtrl::IsRemovableDrive(const CString& strPath) {
  // Only the mount point itself counts. A folder on a removable drive gives FALSE.
  if (!IsDrive(strPath)) return FALSE;
  const UINT type = ::GetDriveType(strPath);
  return type == DRIVE_REMOVABLE || type == DRIVE_CDROM;
}

BOOL CFileTreeCtrl::GetVolumeSerial(const CString& strPath, DWORD* pSerial) {
  DWORD serial = 0;
  const BOOL read = ::GetVolumeInformation(strPath, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0);
  // The caller's value is left untouched on failure, and `pSerial` may be null when only
  // readability matters.
  if (read && pSerial) *pSerial = serial;
  return read;
}

BOOL CFileTreeCtrl::CheckDriveMedia(const CString& strPath) {
  // Only a removable or optical drive's root is asked about its medium.
  if (!IsDrive(strPath)) return TRUE;
  const UINT type = ::GetDriveType(strPath);
  if (type != DRIVE_REMOVABLE && type != DRIVE_CDROM) return TRUE;
  DWORD serial = 0;
  // Being able to read the volume information is the proof that a medium is in. The serial number
  // itself is discarded.
  return GetVolumeSerial(strPath, &serial);
}

// Every step that fails falls back to the path as given, so the caller always has a text to show.
CString CFileTreeCtrl::GetShellDisplayName(const CString& strPath) {
  // The desktop folder is fetched once and kept in the member. After a failure it stays null, and
  // the next call tries again.
  if (!m_pDesktopFolder && FAILED(::SHGetDesktopFolder(&m_pDesktopFolder))) m_pDesktopFolder = nullptr;
  if (!m_pDesktopFolder) return strPath;
  // The input length of -1 makes the count include the terminator, so `wide` holds a terminated
  // string as ParseDisplayName() expects.
  const int length = ::MultiByteToWideChar(CP_ACP, 0, strPath, -1, nullptr, 0);
  if (length <= 0) return strPath;
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, strPath, -1, wide.data(), length);
  PIDLIST_RELATIVE pidl = nullptr;
  ULONG eaten = 0;
  if (FAILED(m_pDesktopFolder->ParseDisplayName(nullptr, nullptr, wide.data(), &eaten, &pidl, nullptr)) ||
      !pidl)
    return strPath;
  CString name = strPath;
  SHFILEINFO info{};
  // SHGFI_PIDL tells the shell that the first argument is an item list and not a path, hence the
  // cast.
  if (::SHGetFileInfo(reinterpret_cast<LPCSTR>(pidl), 0, &info, sizeof info,
                      SHGFI_PIDL | SHGFI_DISPLAYNAME) &&
      info.szDisplayName[0])
    name = info.szDisplayName;
  // The parsed item list belongs to the caller and must be released on both outcomes of the name
  // query.
  if (m_pMalloc)
    m_pMalloc->Free(pidl);
  else
    ::ILFree(pidl);
  return name;
}

// --- the network -----------------------------------------------------------------------------

BOOL CFileTreeCtrl::IsNetworkItemShown(const CFileTreeItem*) {
  return TRUE;
}

int CFileTreeCtrl::EnumerateNetwork(HTREEITEM hParent, std::vector<std::unique_ptr<CFileTreeItem>>& records) {
  const CFileTreeItem* parent = GetItemRecord(hParent);
  NETRESOURCE* resource = parent ? parent->m_pNetResource : nullptr;
  HANDLE enumeration = nullptr;
  // A record with a resource is enumerated below that resource. Without one, as for a null item,
  // the search starts from the machine's network context.
  if (::WNetOpenEnum(resource ? RESOURCE_GLOBALNET : RESOURCE_CONTEXT, m_dwNetResourceType, 0, resource,
                     &enumeration) != NO_ERROR)
    return -1;
  DWORD size = 16384;
  std::vector<BYTE> buffer(size);
  DWORD count = 0xFFFFFFFF;
  DWORD result = ERROR_MORE_DATA;
  for (;;) {
    // The call overwrites both counters, so each try sets them again: all entries wanted, and the
    // full buffer size. The buffer doubles until the answer fits, 16384 then 32768 and so on.
    count = 0xFFFFFFFF;
    DWORD bytes = size;
    result = ::WNetEnumResource(enumeration, &count, buffer.data(), &bytes);
    if (result != ERROR_MORE_DATA) break;
    size *= 2;
    buffer.assign(size, 0);
  }
  if (result != NO_ERROR) {
    ::WNetCloseEnum(enumeration);
    return -1;
  }
  const auto* entries = reinterpret_cast<const NETRESOURCE*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    const NETRESOURCE& entry = entries[i];
    CString name = entry.lpRemoteName && *entry.lpRemoteName ? entry.lpRemoteName
                                                             : (entry.lpComment ? entry.lpComment : "");
    auto record = std::make_unique<CFileTreeItem>();
    record->m_nKind = CFileTreeItem::kNetwork;
    // The entry's strings point into `buffer`, which goes away on return, so the record takes its
    // own copy.
    record->SetNetResource(&entry);
    // For a share "\\server\photos" the path keeps the whole text, the name becomes
    // "server\photos" here and then "photos" below. An entry without the leading backslashes gets
    // no path.
    if (name.Left(2) == "\\\\") {
      record->m_strPath = name;
      name = name.Mid(2);
    }
    record->m_strName = name;
    if (entry.dwDisplayType == RESOURCEDISPLAYTYPE_SHARE) {
      const int slash = name.Find('\\');
      if (slash >= 0) record->m_strName = name.Mid(slash + 1);
    }
    if (IsNetworkItemShown(record.get())) records.push_back(std::move(record));
  }
  ::WNetCloseEnum(enumeration);
  // Counts what the system delivered, including entries IsNetworkItemShown() turned down, so it
  // can exceed the number of records.
  return static_cast<int>(count);
}

BOOL CFileTreeCtrl::AddNetworkChildren(HTREEITEM hParent) {
  std::vector<std::unique_ptr<CFileTreeItem>> records;
  const int delivered = EnumerateNetwork(hParent, records);
  if (delivered < 0) return FALSE;
  int networkIcon = 0xFFFF, networkOpenIcon = 0xFFFF;
  LPITEMIDLIST networkPidl = nullptr;
  if (SUCCEEDED(::SHGetSpecialFolderLocation(nullptr, CSIDL_NETWORK, &networkPidl))) {
    networkIcon = GetPidlIcon(networkPidl);
    networkOpenIcon = GetPidlSelectedIcon(networkPidl);
    ::ILFree(networkPidl);
  }
  for (std::unique_ptr<CFileTreeItem>& record : records) {
    // Type and path are read before release() gives the record away.
    const DWORD type = record->m_pNetResource->dwDisplayType;
    const CString path = record->m_strPath;
    if (type == RESOURCEDISPLAYTYPE_SHARE) {
      InsertItem(hParent, record.release(), FALSE, GetPathIcon(path), GetPathSelectedIcon(path), TRUE);
    } else if (type == RESOURCEDISPLAYTYPE_SERVER) {
      const bool known = m_nComputerIcon != -1 && m_nComputerOpenIcon != -1;
      // The name lost its leading backslashes in EnumerateNetwork(), so they are put back for the
      // icon lookup, which is used only while either of the computer icons is unknown.
      const CString server = "\\\\" + record->m_strName;
      InsertItem(hParent, record.release(), FALSE, known ? m_nComputerIcon : GetPathIcon(server),
                 known ? m_nComputerOpenIcon : GetPathSelectedIcon(server), FALSE);
    } else {
      InsertItem(hParent, record.release(), FALSE, networkIcon, networkOpenIcon, FALSE);
    }
  }
  return delivered > 0;
}

// Returns the parent of the first server found, not the server. All direct children are checked
// before any of them is searched in turn, so `hItem` itself wins over a container deeper down.
// Only items already in the tree are seen.
HTREEITEM CFileTreeCtrl::FindServerContainer(HTREEITEM hItem) {
  if (!m_bShowNetwork || !hItem) return nullptr;
  for (HTREEITEM child = GetChildItem(hItem); child; child = GetNextSiblingItem(child)) {
    const CFileTreeItem* record = GetItemRecord(child);
    if (record && record->m_pNetResource &&
        record->m_pNetResource->dwDisplayType == RESOURCEDISPLAYTYPE_SERVER)
      return hItem;
  }
  for (HTREEITEM child = GetChildItem(hItem); child; child = GetNextSiblingItem(child))
    if (HTREEITEM found = FindServerContainer(child)) return found;
  return nullptr;
}
