/*
 * Reads and writes registry values below one current key, held in m_hKey. Open and VerifyKey first
 * drop the previous key and fall back to the root, so after a failed Open the value calls act on
 * the root itself. Simple values go straight to the PlxReg helpers, while objects, containers and
 * rectangles pass through an archive: WriteArchived and ReadArchived turn them into bytes and back
 * by way of WriteBinary and ReadBinary. Relative paths depend on process-wide names, so
 * SetRegistryApplication has to run before the first path that should use them.
 */
#include "services/ARRegistry.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/base/Archive.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/Exceptions.h"
#include "platform/base/MemFile.h"
#include "toolkit/core/PlxRegistryValues.h"

IMPLEMENT_DYNCREATE(CARRegistry, CObject)

namespace {

// Keys opened by a read-only object: query, enumerate and notify.
constexpr REGSAM kReadOnlyAccess = KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;

// One lock covers both strings, so a path never mixes a new registry key with an old application
// name.
struct ApplicationKey {
  std::mutex lock;
  std::string registryKey;                  // guarded by lock
  std::string appName = "Talvane Pictavo";  // guarded by lock
};

// The static is built on first use, so even code that runs during static initialisation can
// resolve a path.
ApplicationKey& TheApplicationKey() {
  static ApplicationKey key;
  return key;
}

}  // namespace

void SetRegistryApplication(LPCTSTR lpszRegistryKey, LPCTSTR lpszAppName) {
  ApplicationKey& key = TheApplicationKey();
  std::lock_guard guard(key.lock);
  // A std::string must not be assigned a null pointer, so null is stored as empty text.
  key.registryKey = lpszRegistryKey != nullptr ? lpszRegistryKey : "";
  key.appName = lpszAppName != nullptr ? lpszAppName : "";
}

CARRegistry::CARRegistry()
    : m_hKey(HKEY_CURRENT_USER), m_bAdmin(FALSE), m_bReadOnly(FALSE), m_bAbsolutePath(FALSE) {}

CARRegistry::~CARRegistry() {
  Close();
}

HKEY CARRegistry::Root() const {
  return m_bAdmin ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

REGSAM CARRegistry::Access() const {
  return m_bReadOnly ? kReadOnlyAccess : KEY_ALL_ACCESS;
}

// With registry key "Vendor" and name "App", "General\" loses its backslash and becomes
// "Software\Vendor\App\General"; an object with absolute paths gets plain "General".
CString CARRegistry::ResolvePath(LPCTSTR lpszPath) const {
  CString path(lpszPath);
  if (!path.IsEmpty() && path[path.GetLength() - 1] == '\\') path = path.Left(path.GetLength() - 1);
  if (m_bAbsolutePath) return path;
  ApplicationKey& key = TheApplicationKey();
  std::lock_guard guard(key.lock);
  CString resolved("Software\\");
  if (!key.registryKey.empty()) resolved += CString(key.registryKey) + "\\";
  return resolved + CString(key.appName) + "\\" + path;
}

BOOL CARRegistry::EnumValueNames(CStringArray& names) {
  return PlxRegEnumValueNames(m_hKey, names);
}

// Closes the current key as a side effect and leaves the root current, whatever the answer. FALSE
// can also mean that the key exists but denies the access asked for.
BOOL CARRegistry::VerifyKey(LPCTSTR lpszPath) {
  Close();
  HKEY key = nullptr;
  if (RegOpenKeyExA(Root(), ResolvePath(lpszPath), 0, Access(), &key) != ERROR_SUCCESS) return FALSE;
  RegCloseKey(key);
  return TRUE;
}

BOOL CARRegistry::VerifyValue(LPCTSTR lpszValue) {
  // With all output pointers null the call only tests that the value exists and copies no data.
  return RegQueryValueExA(m_hKey, lpszValue, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

BOOL CARRegistry::CreateKey(LPCTSTR lpszPath) {
  if (m_bReadOnly) return FALSE;
  Close();
  HKEY key = nullptr;
  // RegCreateKeyExA opens a key that already exists, so that case succeeds too and its values are
  // kept.
  if (RegCreateKeyExA(Root(), ResolvePath(lpszPath), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return FALSE;
  m_hKey = key;
  return TRUE;
}

BOOL CARRegistry::Open(LPCTSTR lpszPath) {
  Close();
  HKEY key = nullptr;
  if (RegOpenKeyExA(Root(), ResolvePath(lpszPath), 0, Access(), &key) != ERROR_SUCCESS) return FALSE;
  m_hKey = key;
  return TRUE;
}

void CARRegistry::Close() {
  // The roots are never closed: they are not ours.
  if (IsKeyOpen()) RegCloseKey(m_hKey);
  // Back at the root, a second Close finds no open key and does nothing, so the destructor can
  // follow an explicit Close.
  m_hKey = Root();
}

BOOL CARRegistry::DeleteValue(LPCTSTR lpszValue) {
  return RegDeleteValueA(m_hKey, lpszValue) == ERROR_SUCCESS;
}

// The root comes from bAdmin, not from the object's own m_bAdmin, and the current key stays as it
// is.
BOOL CARRegistry::DeleteKey(LPCTSTR lpszPath, BOOL bAdmin) {
  if (m_bReadOnly) return FALSE;
  return PlxRegDeleteKeyTree(bAdmin ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, ResolvePath(lpszPath));
}

template <class Fill>
BOOL CARRegistry::WriteArchived(LPCTSTR lpszValue, Fill fill) {
  // WriteBinary checks this again, but refusing here keeps fill from serializing for nothing.
  if (m_bReadOnly) return FALSE;
  BYTE* bytes = nullptr;
  UINT length = 0;
  if (!PlxRegArchiveBytes(fill, bytes, length)) return FALSE;
  const BOOL written = WriteBinary(lpszValue, bytes, length);
  // This block is released with free, unlike the one from ReadBinary, which needs delete[]; the
  // two must not be swapped.
  std::free(bytes);
  return written;
}

template <class Load>
BOOL CARRegistry::ReadArchived(LPCTSTR lpszValue, Load load) {
  BYTE* bytes = nullptr;
  UINT length = 0;
  if (!ReadBinary(lpszValue, bytes, length)) return FALSE;
  const BOOL ok = PlxRegLoadArchive(bytes, length, load);
  delete[] bytes;
  return ok;
}

// Stores the object's class along with its data, which ReadObjectPtr needs to create it.
// WriteObject stores only what Serialize writes, so its reader must supply an object of the
// matching type.
BOOL CARRegistry::WriteObjectPtr(LPCTSTR lpszValue, CObject* pObject) {
  return WriteArchived(lpszValue, [&](CArchive& ar) { ar.WriteObject(pObject); });
}

BOOL CARRegistry::WriteObject(LPCTSTR lpszValue, CObject& object) {
  return WriteArchived(lpszValue, [&](CArchive& ar) { object.Serialize(ar); });
}

BOOL CARRegistry::WriteStringList(LPCTSTR lpszValue, CStringList& list) {
  return WriteObject(lpszValue, list);
}

BOOL CARRegistry::WriteBinary(LPCTSTR lpszValue, const BYTE* pData, UINT nBytes) {
  if (m_bReadOnly) return FALSE;
  return PlxRegWriteBinary(m_hKey, lpszValue, pData, nBytes);
}

BOOL CARRegistry::WritePoint(LPCTSTR lpszValue, POINT* pPoint) {
  if (m_bReadOnly || pPoint == nullptr) return FALSE;
  return PlxRegWritePoint(m_hKey, lpszValue, *pPoint);
}

BOOL CARRegistry::WriteRect(LPCTSTR lpszValue, RECT* pRect) {
  if (pRect == nullptr) return FALSE;
  return WriteArchived(lpszValue, [&](CArchive& ar) { ar << *pRect; });
}

// Uses its own storing helper instead of the array's Serialize, so the value has to be read back
// with ReadWordArray, not ReadObject.
BOOL CARRegistry::WriteWordArray(LPCTSTR lpszValue, CWordArray& array) {
  return WriteArchived(lpszValue, [&](CArchive& ar) { PlxRegStoreWordArray(ar, array); });
}

BOOL CARRegistry::WriteByteArray(LPCTSTR lpszValue, CByteArray& array) {
  return WriteObject(lpszValue, array);
}

BOOL CARRegistry::WriteStringArray(LPCTSTR lpszValue, CStringArray& array) {
  return WriteObject(lpszValue, array);
}

BOOL CARRegistry::WriteDWordArray(LPCTSTR lpszValue, CDWordArray& array) {
  return WriteObject(lpszValue, array);
}

BOOL CARRegistry::WriteObList(LPCTSTR lpszValue, CObList& list) {
  return WriteObject(lpszValue, list);
}

BOOL CARRegistry::WriteString(LPCTSTR lpszValue, LPCTSTR lpszText) {
  if (m_bReadOnly) return FALSE;
  return PlxRegWriteString(m_hKey, lpszValue, lpszText);
}

BOOL CARRegistry::WriteDword(LPCTSTR lpszValue, DWORD dwValue) {
  if (m_bReadOnly) return FALSE;
  return PlxRegWriteDword(m_hKey, lpszValue, dwValue);
}

BOOL CARRegistry::WriteInt(LPCTSTR lpszValue, int nValue) {
  // The read-only check is left to WriteDword. A negative number keeps its bits: -1 is stored as
  // 4294967295, and ReadInt casts it back to -1.
  return WriteDword(lpszValue, static_cast<DWORD>(nValue));
}

// FALSE tells that the stored value was not used, even when the default was filled in. With a null
// pDefault a failed read leaves *pRect unchanged.
BOOL CARRegistry::ReadRectOr(LPCTSTR lpszValue, RECT* pRect, const RECT* pDefault) {
  if (ReadRect(lpszValue, pRect)) return TRUE;
  if (pRect != nullptr && pDefault != nullptr) *pRect = *pDefault;
  return FALSE;
}

BOOL CARRegistry::ReadPointOr(LPCTSTR lpszValue, POINT* pPoint, const POINT* pDefault) {
  if (ReadPoint(lpszValue, pPoint)) return TRUE;
  if (pPoint != nullptr && pDefault != nullptr) *pPoint = *pDefault;
  return FALSE;
}

BOOL CARRegistry::ReadStringOr(LPCTSTR lpszValue, CString& text, LPCTSTR lpszDefault) {
  if (ReadString(lpszValue, text)) return TRUE;
  text = lpszDefault;
  return FALSE;
}

BOOL CARRegistry::ReadDwordOr(LPCTSTR lpszValue, DWORD& dwValue, DWORD dwDefault) {
  if (ReadDword(lpszValue, dwValue)) return TRUE;
  dwValue = dwDefault;
  return FALSE;
}

BOOL CARRegistry::ReadIntOr(LPCTSTR lpszValue, int& nValue, int nDefault) {
  if (ReadInt(lpszValue, nValue)) return TRUE;
  nValue = nDefault;
  return FALSE;
}

BOOL CARRegistry::ReadObjectPtr(LPCTSTR lpszValue, CObject*& pObject) {
  CObject* loaded = nullptr;
  const BOOL ok = ReadArchived(lpszValue, [&](CArchive& ar, UINT) { loaded = ar.ReadObject(nullptr); });
  if (!ok) {
    // The archive may have produced an object before the read failed; it is deleted here and the
    // caller's pointer stays untouched.
    delete loaded;
    return FALSE;
  }
  pObject = loaded;
  return TRUE;
}

BOOL CARRegistry::ReadObject(LPCTSTR lpszValue, CObject& object) {
  return ReadArchived(lpszValue, [&](CArchive& ar, UINT) { object.Serialize(ar); });
}

// The list holds bare pointers, so its objects are deleted one by one; removing the entries alone
// would leak them. This happens before the read, so the old objects are gone even if the value is
// missing.
BOOL CARRegistry::ReadObList(LPCTSTR lpszValue, CObList& list) {
  while (!list.IsEmpty()) delete list.RemoveHead();
  return ReadObject(lpszValue, list);
}

BOOL CARRegistry::ReadBinary(LPCTSTR lpszValue, BYTE*& pData, UINT& nBytes) {
  return PlxRegReadBinary(m_hKey, lpszValue, pData, nBytes);
}

BOOL CARRegistry::ReadRect(LPCTSTR lpszValue, RECT* pRect) {
  if (pRect == nullptr) return FALSE;
  // Loading goes into a local copy, so a failure halfway cannot leave the caller's rectangle
  // partly changed; ReadRectOr relies on this.
  RECT rect{};
  if (!ReadArchived(lpszValue, [&](CArchive& ar, UINT length) { PlxRegLoadRect(ar, length, rect); }))
    return FALSE;
  *pRect = rect;
  return TRUE;
}

BOOL CARRegistry::ReadPoint(LPCTSTR lpszValue, POINT* pPoint) {
  if (pPoint == nullptr) return FALSE;
  return PlxRegReadPoint(m_hKey, lpszValue, *pPoint);
}

BOOL CARRegistry::ReadByteArray(LPCTSTR lpszValue, CByteArray& array) {
  // Emptied before the read, so a missing value leaves an empty array instead of the old elements.
  // The other array readers and ReadStringList do the same.
  array.RemoveAll();
  return ReadObject(lpszValue, array);
}

BOOL CARRegistry::ReadWordArray(LPCTSTR lpszValue, CWordArray& array) {
  array.RemoveAll();
  return ReadArchived(lpszValue, [&](CArchive& ar, UINT length) { PlxRegLoadWordArray(ar, length, array); });
}

BOOL CARRegistry::ReadDWordArray(LPCTSTR lpszValue, CDWordArray& array) {
  array.RemoveAll();
  return ReadObject(lpszValue, array);
}

BOOL CARRegistry::ReadStringArray(LPCTSTR lpszValue, CStringArray& array) {
  array.RemoveAll();
  return ReadObject(lpszValue, array);
}

BOOL CARRegistry::ReadStringList(LPCTSTR lpszValue, CStringList& list) {
  list.RemoveAll();
  return ReadObject(lpszValue, list);
}

BOOL CARRegistry::ReadString(LPCTSTR lpszValue, CString& text) {
  return PlxRegReadString(m_hKey, lpszValue, text);
}

BOOL CARRegistry::ReadDword(LPCTSTR lpszValue, DWORD& dwValue) {
  return PlxRegReadDword(m_hKey, lpszValue, dwValue);
}

BOOL CARRegistry::ReadInt(LPCTSTR lpszValue, int& nValue) {
  // The temporary keeps nValue unchanged when the read fails.
  DWORD temporary = 0;
  if (!ReadDword(lpszValue, temporary)) return FALSE;
  nValue = static_cast<int>(temporary);
  return TRUE;
}

BOOL CARRegistry::EnumSubKeyNames(CStringArray& names) {
  return PlxRegEnumSubKeyNames(m_hKey, names);
}

// Only the first call's flags count; a later call with other flags still gets the first object.
// The creator keeps ownership, so the pointer must not outlive it or be deleted by the caller.
CARRegistry* CARRegistrySP::Create(BOOL bAdmin, BOOL bReadOnly) {
  if (m_pRegistry != nullptr) return m_pRegistry;
  m_pRegistry = new CARRegistry;
  m_pRegistry->m_bReadOnly = bReadOnly;
  // The root handle and m_bAdmin must agree, because IsKeyOpen takes any handle other than Root()
  // for an opened key that Close has to release.
  m_pRegistry->m_hKey = bAdmin ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  m_pRegistry->m_bAdmin = bAdmin;
  m_pRegistry->m_bAbsolutePath = m_bAbsolutePath;
  return m_pRegistry;
}

// Opens read-only, so reading never creates the key; the creator's destructor closes it on return.
CString ReadGeneralString(LPCTSTR lpszValue) {
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, TRUE);
  CString value;
  if (registry != nullptr && registry->Open("General")) registry->ReadString(lpszValue, value);
  return value;
}

void WriteGeneralString(LPCTSTR lpszValue, const CString& value) {
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, FALSE);
  // Open is tried first, and the key is created only when that fails.
  if (registry != nullptr && (registry->Open("General") || registry->CreateKey("General")))
    registry->WriteString(lpszValue, value);
}
