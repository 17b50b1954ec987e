/*
 * Implements the registry calls on top of hives. A handle leads through KeyTable to an OpenKey,
 * which holds a hive, a path and access rights rather than a pointer to a key; the path is looked
 * up again under the hive's lock when the handle is used on a key, so a key deleted meanwhile is
 * noticed. Reads copy data out while the lock is held, and writes are handed to the hive as a
 * Change. Opening and creating take the table's lock while holding the hive's, so code under the
 * table's lock must not lock a hive.
 */
#include "platform/kernel/Registry.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/ErrorCodes.h"
#include "platform/registry/Hive.h"

using namespace pictavo::registry;

namespace {

// Applies to one component of a path, not to the whole path.
constexpr size_t kMaxKeyNameLength = 255;

// What a handle stands for: a key path in a hive, and the access it was opened with.
struct OpenKey {
  HiveId hive;
  KeyPath path;
  // Specific rights only, as Normalized leaves them, so that WithKey can compare bits directly.
  REGSAM access;
  // Set for the root handles that Resolve builds itself. They are not in the KeyTable, so closing
  // them removes nothing.
  bool predefined = false;
};

// Maps handle values to open keys, with each operation under one lock.
class KeyTable {
 public:
  static KeyTable& Instance() {
    static KeyTable* const table = new KeyTable;  // never destroyed: keys may be closed at exit
    return *table;
  }

  HKEY Insert(OpenKey key) {
    std::lock_guard lock(m_lock);
    // Values start at 0x1000 and rise by 4, so the second handle is 0x1004. A closed value is not
    // given out again, so a stale handle fails to resolve instead of reaching another key.
    const uintptr_t value = m_next;
    m_next += 4;
    m_keys.emplace(value, std::move(key));
    return reinterpret_cast<HKEY>(value);
  }

  // Returns a copy, which stays usable when another thread closes the handle right after the lock
  // is released.
  std::optional<OpenKey> Find(HKEY key) {
    std::lock_guard lock(m_lock);
    const auto it = m_keys.find(reinterpret_cast<uintptr_t>(key));
    if (it == m_keys.end()) return std::nullopt;
    return it->second;
  }

  std::optional<OpenKey> Remove(HKEY key) {
    std::lock_guard lock(m_lock);
    const auto it = m_keys.find(reinterpret_cast<uintptr_t>(key));
    if (it == m_keys.end()) return std::nullopt;
    OpenKey open = std::move(it->second);
    m_keys.erase(it);
    return open;
  }

 private:
  std::mutex m_lock;
  std::unordered_map<uintptr_t, OpenKey> m_keys;  // guarded by m_lock
  uintptr_t m_next = 0x1000;                      // guarded by m_lock; values stay within 32 bits
};

// Root handles are recognised before the table is asked. Their empty path stands for the top of
// the hive, and they carry full access.
std::optional<OpenKey> Resolve(HKEY key) {
  if (key == HKEY_CURRENT_USER) return OpenKey{HiveId::kCurrentUser, {}, KEY_ALL_ACCESS, true};
  if (key == HKEY_LOCAL_MACHINE) return OpenKey{HiveId::kLocalMachine, {}, KEY_ALL_ACCESS, true};
  if (key == HKEY_CLASSES_ROOT) return OpenKey{HiveId::kClassesRoot, {}, KEY_ALL_ACCESS, true};
  return KeyTable::Instance().Find(key);
}

// Translates generic rights into specific ones: a generic read becomes KEY_READ, and
// MAXIMUM_ALLOWED becomes KEY_ALL_ACCESS. Other bits outside KEY_ALL_ACCESS are dropped.
REGSAM Normalized(REGSAM access) {
  constexpr REGSAM kGenericRead = 0x80000000u, kGenericWrite = 0x40000000u, kGenericAll = 0x10000000u;
  if (access & (MAXIMUM_ALLOWED | kGenericAll)) return KEY_ALL_ACCESS;
  REGSAM out = access & KEY_ALL_ACCESS;
  if (access & kGenericRead) out |= KEY_READ;
  if (access & kGenericWrite) out |= KEY_WRITE;
  return out;
}

// Splits a sub-key path at `\`. Trailing separators are ignored; a leading one or an empty
// component in the middle is an error.
LSTATUS SplitSubKey(LPCSTR subKey, KeyPath& path) {
  // Null, an empty string and a string of only separators succeed and add nothing, so the caller
  // ends up with the parent key itself.
  if (subKey == nullptr) return ERROR_SUCCESS;
  std::string_view text(subKey);
  while (!text.empty() && text.back() == '\\') text.remove_suffix(1);
  if (text.empty()) return ERROR_SUCCESS;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\\', pos);
    if (end == std::string_view::npos) end = text.size();
    // `A\B\` gives `A` and `B`, while `\A` and `A\\B` stop here. On an error `path` may already
    // hold earlier components, so callers must discard it.
    if (end == pos) return ERROR_BAD_PATHNAME;
    if (end - pos > kMaxKeyNameLength) return ERROR_INVALID_PARAMETER;
    path.emplace_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return ERROR_SUCCESS;
}

KeyPath Joined(const KeyPath& base, const KeyPath& tail) {
  KeyPath out = base;
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

// A null name and an empty one mean the same value, the one RegQueryValue reads.
std::string_view ValueName(LPCSTR name) {
  return name == nullptr ? std::string_view() : std::string_view(name);
}

// Runs `body` on the handle's hive and key with the hive locked. The handle must have `needed`
// access; a key deleted since it was opened gives ERROR_KEY_DELETED.
template <class Body>
LSTATUS WithKey(HKEY handle, REGSAM needed, Body&& body) {
  const std::optional<OpenKey> open = Resolve(handle);
  if (!open) return ERROR_INVALID_HANDLE;
  // Every needed bit must be present; a `needed` of 0 lets any valid handle through.
  if ((open->access & needed) != needed) return ERROR_ACCESS_DENIED;
  Hive& hive = HiveFor(open->hive);
  // Held until `body` returns, which covers the use of the key reference passed to it.
  auto lock = hive.Lock();
  // Other handles had their refresh when RegOpenKeyEx or RegCreateKeyEx made them. The key is
  // looked up only after this step.
  if (open->predefined) hive.RefreshLocked();
  const Key* key = hive.ViewLocked().Find(open->path);
  if (key == nullptr) return ERROR_KEY_DELETED;
  // The key is the one found before any change. A body that calls ChangeLocked should not use it
  // afterwards.
  return body(hive, *open, *key);
}

// After a change. The settings file is replaced whole, so it is written once at the end of the
// run (and where the program asks for it, RegFlushKey), never per change or per key closed: a
// program saving its layout key by key would rewrite it hundreds of times as it closes.
LSTATUS Changed(Hive&, const OpenKey&) {
  // Callers return or check this result, so a change that has to report an error can do it here.
  return ERROR_SUCCESS;
}

LSTATUS CopyName(const std::string& name, LPSTR buffer, DWORD capacity) {
  if (buffer == nullptr) return ERROR_INVALID_PARAMETER;
  // Room for the terminating zero is required: a name of 5 characters needs a capacity of 6.
  // Otherwise nothing is copied, and the callers leave their size argument as it was.
  if (name.size() >= capacity) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  const std::optional<OpenKey> parent = Resolve(key);
  if (!parent) return ERROR_INVALID_HANDLE;
  KeyPath tail;
  if (const LSTATUS error = SplitSubKey(subKey, tail); error != ERROR_SUCCESS) return error;
  Hive& hive = HiveFor(parent->hive);
  auto lock = hive.Lock();
  hive.RefreshLocked();
  const Key& view = hive.ViewLocked();
  // Checking the parent first separates a handle whose key is gone (ERROR_KEY_DELETED) from a
  // sub-key that does not exist (ERROR_FILE_NOT_FOUND).
  if (view.Find(parent->path) == nullptr) return ERROR_KEY_DELETED;
  KeyPath full = Joined(parent->path, tail);
  if (view.Find(full) == nullptr) return ERROR_FILE_NOT_FOUND;
  *result = KeyTable::Instance().Insert(OpenKey{parent->hive, std::move(full), Normalized(access)});
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, LPSECURITY_ATTRIBUTES,
                       PHKEY result, LPDWORD disposition) {
  if (result == nullptr || subKey == nullptr) return ERROR_INVALID_PARAMETER;
  const std::optional<OpenKey> parent = Resolve(key);
  if (!parent) return ERROR_INVALID_HANDLE;
  KeyPath tail;
  if (const LSTATUS error = SplitSubKey(subKey, tail); error != ERROR_SUCCESS) return error;
  Hive& hive = HiveFor(parent->hive);
  auto lock = hive.Lock();
  hive.RefreshLocked();
  if (hive.ViewLocked().Find(parent->path) == nullptr) return ERROR_KEY_DELETED;
  KeyPath full = Joined(parent->path, tail);
  // Taken before the change, since the disposition below must tell what was there at the start.
  const bool exists = hive.ViewLocked().Find(full) != nullptr;
  if (!exists) {
    // The right to create is needed only when the key is missing; an existing key opens through a
    // handle without it.
    if ((parent->access & KEY_CREATE_SUB_KEY) == 0) return ERROR_ACCESS_DENIED;
    // One change carries the full path, however many of its levels are missing. The path is copied
    // here because the new handle takes it over below.
    hive.ChangeLocked(Change{Change::Kind::kCreateKey, full, {}, 0, {}});
    if (const LSTATUS error = Changed(hive, *parent); error != ERROR_SUCCESS) return error;
  }
  if (disposition != nullptr) *disposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  *result = KeyTable::Instance().Insert(OpenKey{parent->hive, std::move(full), Normalized(access)});
  return ERROR_SUCCESS;
}

// Null `data` asks for type and size only. The bytes come back as stored, with no terminating zero
// added, unlike RegQueryValue.
LSTATUS RegQueryValueEx(HKEY handle, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
  return WithKey(handle, KEY_QUERY_VALUE, [&](Hive&, const OpenKey&, const Key& key) -> LSTATUS {
    const Value* value = key.FindValue(ValueName(valueName));
    if (value == nullptr) return ERROR_FILE_NOT_FOUND;
    const DWORD needed = static_cast<DWORD>(value->data.size());
    if (type != nullptr) *type = value->type;
    if (data != nullptr) {
      // A value of 10 bytes with a buffer of 4 sets the size to 10 and copies nothing. The type
      // has been written by then.
      if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
      }
      // An empty vector may have a null data pointer, which memcpy must not be given even for zero
      // bytes.
      if (needed > 0) std::memcpy(data, value->data.data(), needed);
    }
    if (size != nullptr) *size = needed;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegSetValueEx(HKEY handle, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
  // Null data with size 0 is accepted and stores an empty value.
  if (data == nullptr && size > 0) return ERROR_NOACCESS;
  return WithKey(handle, KEY_SET_VALUE, [&](Hive& hive, const OpenKey& open, const Key&) -> LSTATUS {
    std::vector<uint8_t> bytes(data, data + size);
    hive.ChangeLocked(Change{Change::Kind::kSetValue, open.path, std::string(ValueName(valueName)), type,
                             std::move(bytes)});
    return Changed(hive, open);
  });
}

LSTATUS RegDeleteValue(HKEY handle, LPCSTR valueName) {
  return WithKey(handle, KEY_SET_VALUE, [&](Hive& hive, const OpenKey& open, const Key& key) -> LSTATUS {
    // Checked first, so that a missing value is reported and no change is issued for it.
    if (key.FindValue(ValueName(valueName)) == nullptr) return ERROR_FILE_NOT_FOUND;
    hive.ChangeLocked(
        Change{Change::Kind::kDeleteValue, open.path, std::string(ValueName(valueName)), 0, {}});
    return Changed(hive, open);
  });
}

LSTATUS RegDeleteKey(HKEY handle, LPCSTR subKey) {
  if (subKey == nullptr) return ERROR_INVALID_PARAMETER;
  KeyPath tail;
  if (const LSTATUS error = SplitSubKey(subKey, tail); error != ERROR_SUCCESS) return error;
  // The handle's own access does not matter: deleting is decided by the key being deleted.
  return WithKey(handle, 0, [&](Hive& hive, const OpenKey& open, const Key&) -> LSTATUS {
    const KeyPath full = Joined(open.path, tail);
    // Reached when a root handle comes with an empty sub-key: the top of a hive cannot be deleted.
    // With an ordinary handle an empty sub-key means the handle's own key, and later calls through
    // WithKey then give ERROR_KEY_DELETED.
    if (full.empty()) return ERROR_ACCESS_DENIED;
    const Key* target = hive.ViewLocked().Find(full);
    if (target == nullptr) return ERROR_FILE_NOT_FOUND;
    // Only a key without children goes, so a tree has to be deleted from its leaves upwards.
    if (target->ChildCount() > 0) return ERROR_ACCESS_DENIED;
    hive.ChangeLocked(Change{Change::Kind::kDeleteKey, full, {}, 0, {}});
    return Changed(hive, open);
  });
}

LSTATUS RegEnumKeyEx(HKEY handle, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR keyClass,
                     LPDWORD classSize, PFILETIME lastWriteTime) {
  if (nameSize == nullptr) return ERROR_INVALID_PARAMETER;
  return WithKey(handle, KEY_ENUMERATE_SUB_KEYS, [&](Hive& hive, const OpenKey&, const Key& key) -> LSTATUS {
    // The index counts into the children as they are now. Nothing is remembered between calls, so
    // adding or deleting keys during an enumeration can shift it.
    const Key* child = key.ChildAt(index);
    if (child == nullptr) return ERROR_NO_MORE_ITEMS;
    if (const LSTATUS error = CopyName(child->Name(), name, *nameSize); error != ERROR_SUCCESS) return error;
    *nameSize = static_cast<DWORD>(child->Name().size());
    // The class is always reported as an empty string, which still needs one byte for its zero.
    // The name and its size are already written when that byte is lacking.
    if (keyClass != nullptr && classSize != nullptr) {
      if (*classSize == 0) return ERROR_MORE_DATA;
      keyClass[0] = '\0';
    }
    if (classSize != nullptr) *classSize = 0;
    if (lastWriteTime != nullptr) *lastWriteTime = hive.LastWriteTimeLocked();
    return ERROR_SUCCESS;
  });
}

LSTATUS RegEnumKey(HKEY handle, DWORD index, LPSTR name, DWORD nameSize) {
  // A local copy takes the returned length, which this call has no way to hand back.
  DWORD size = nameSize;
  return RegEnumKeyEx(handle, index, name, &size, nullptr, nullptr, nullptr, nullptr);
}

LSTATUS RegEnumValue(HKEY handle, DWORD index, LPSTR valueName, LPDWORD valueNameSize, LPDWORD, LPDWORD type,
                     LPBYTE data, LPDWORD dataSize) {
  if (valueNameSize == nullptr || (data != nullptr && dataSize == nullptr)) return ERROR_INVALID_PARAMETER;
  return WithKey(handle, KEY_QUERY_VALUE, [&](Hive&, const OpenKey&, const Key& key) -> LSTATUS {
    if (index >= key.Values().size()) return ERROR_NO_MORE_ITEMS;
    const Value& value = key.Values()[index];
    // ERROR_MORE_DATA can come from the name or from the data. For the name both sizes stay as
    // they were; for the data the name is already copied and `dataSize` holds the size needed.
    if (const LSTATUS error = CopyName(value.name, valueName, *valueNameSize); error != ERROR_SUCCESS)
      return error;
    *valueNameSize = static_cast<DWORD>(value.name.size());
    if (type != nullptr) *type = value.type;
    const DWORD needed = static_cast<DWORD>(value.data.size());
    if (data != nullptr) {
      if (*dataSize < needed) {
        *dataSize = needed;
        return ERROR_MORE_DATA;
      }
      if (needed > 0) std::memcpy(data, value.data.data(), needed);
    }
    if (dataSize != nullptr) *dataSize = needed;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegQueryInfoKey(HKEY handle, LPSTR keyClass, LPDWORD classSize, LPDWORD, LPDWORD subKeys,
                        LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                        LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptorSize,
                        PFILETIME lastWriteTime) {
  return WithKey(handle, KEY_QUERY_VALUE, [&](Hive& hive, const OpenKey&, const Key& key) -> LSTATUS {
    if (keyClass != nullptr && classSize != nullptr) {
      if (*classSize == 0) return ERROR_MORE_DATA;
      keyClass[0] = '\0';
    }
    if (classSize != nullptr) *classSize = 0;
    // Name lengths leave out the terminating zero: if the longest sub-key name has 6 characters,
    // RegEnumKeyEx needs a buffer of 7. The value length is in bytes as stored. Without children
    // or values these stay 0.
    size_t longestKey = 0, longestName = 0, longestValue = 0;
    for (size_t i = 0; i < key.ChildCount(); ++i)
      longestKey = std::max(longestKey, key.ChildAt(i)->Name().size());
    for (const Value& value : key.Values()) {
      longestName = std::max(longestName, value.name.size());
      longestValue = std::max(longestValue, value.data.size());
    }
    if (subKeys != nullptr) *subKeys = static_cast<DWORD>(key.ChildCount());
    if (maxSubKeyLength != nullptr) *maxSubKeyLength = static_cast<DWORD>(longestKey);
    if (maxClassLength != nullptr) *maxClassLength = 0;
    if (values != nullptr) *values = static_cast<DWORD>(key.Values().size());
    if (maxValueNameLength != nullptr) *maxValueNameLength = static_cast<DWORD>(longestName);
    if (maxValueLength != nullptr) *maxValueLength = static_cast<DWORD>(longestValue);
    if (securityDescriptorSize != nullptr) *securityDescriptorSize = 0;
    if (lastWriteTime != nullptr) *lastWriteTime = hive.LastWriteTimeLocked();
    return ERROR_SUCCESS;
  });
}

LSTATUS RegCloseKey(HKEY handle) {
  std::optional<OpenKey> open = Resolve(handle);
  if (!open) return ERROR_INVALID_HANDLE;
  // Only the handle goes; the key stays in the hive, and other handles to it keep working.
  if (!open->predefined) KeyTable::Instance().Remove(handle);
  // The changes stay pending for the next flush (see Changed).
  return ERROR_SUCCESS;
}

LSTATUS RegFlushKey(HKEY handle) {
  // Does not go through WithKey: no access right is asked for, and a handle whose key was deleted
  // still works. The flush is for the whole hive, not for this key.
  const std::optional<OpenKey> open = Resolve(handle);
  if (!open) return ERROR_INVALID_HANDLE;
  Hive& hive = HiveFor(open->hive);
  auto lock = hive.Lock();
  return static_cast<LSTATUS>(hive.FlushLocked());
}

LSTATUS RegQueryValue(HKEY handle, LPCSTR subKey, LPSTR data, PLONG size) {
  if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
  KeyPath tail;
  if (const LSTATUS error = SplitSubKey(subKey, tail); error != ERROR_SUCCESS) return error;
  return WithKey(handle, 0, [&](Hive& hive, const OpenKey& open, const Key&) -> LSTATUS {
    if (!open.predefined || !tail.empty()) hive.RefreshLocked();
    // Looked up after the refresh instead of using the key WithKey passed in, which was found
    // before it.
    const Key* key = hive.ViewLocked().Find(Joined(open.path, tail));
    if (key == nullptr) return ERROR_FILE_NOT_FOUND;
    const Value* value = key->FindValue("");
    if (value == nullptr) return ERROR_FILE_NOT_FOUND;
    // REG_EXPAND_SZ text is returned as stored, without expanding its variables.
    if (value->type != REG_SZ && value->type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
    // The text always comes back with its NUL, also when it was stored without one.
    std::string text(value->data.begin(), value->data.end());
    if (text.empty() || text.back() != '\0') text += '\0';
    // The count includes the zero: `abc` stored without one needs 4, so a buffer of 3 gets
    // ERROR_MORE_DATA with the size set to 4. An empty value needs 1.
    const LONG needed = static_cast<LONG>(text.size());
    if (data != nullptr) {
      if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
      }
      std::memcpy(data, text.data(), text.size());
    }
    if (size != nullptr) *size = needed;
    return ERROR_SUCCESS;
  });
}
