/*
 * Loads the NeroAPI library at run time and passes calls on to it. LoadNeroApi finds the folder in
 * the registry, loads the library into g_neroApi and keeps it only if it accepts the expected API
 * version. The forwarding entries then look up their function by name at each call and give a
 * fixed fallback when it cannot be found. Several of them first ask for the library's version and
 * convert media masks, device records or track objects between the older layouts and the current
 * one. Load and unload share plain globals without a lock, so they must not run while another
 * thread is inside an entry.
 */
#include "disc/engines/NeroApi.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/ErrorCodes.h"
#include "platform/kernel/Library.h"
#include "platform/kernel/Registry.h"
#include "platform/kernel/SystemInfo.h"

// Filled by LoadNeroApi even when the load then fails; NeroGetAvailableDrivesEx builds the
// DVDR.DLL path from it.
char g_szNeroApiFolder[256];

namespace {

// Null means not loaded. No function pointer is kept beside it, so clearing it is enough to send
// every entry to its fallback.
HMODULE g_neroApi = nullptr;

constexpr const char* kSharedKey = "SOFTWARE\\ahead\\Shared";
constexpr const char* kAppPathKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Nero.exe";

// The entry of the loaded library, looked up at every call; null when either is missing.
template <class Fn>
Fn Entry(const char* name) {
  return g_neroApi ? GetProcAddressAs<Fn>(g_neroApi, name) : nullptr;
}

// A string value of HKLM, at most 255 bytes; "" when absent.
std::string ReadMachineString(const char* key, const char* value) {
  HKEY handle = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return {};
  // The size passed in is one less than the zeroed buffer, so the last byte stays 0 whatever is
  // read. A query that fails for any reason gives "", just like a missing value.
  char data[256] = {};
  DWORD size = sizeof(data) - 1;
  DWORD type = 0;
  const LSTATUS rc = RegQueryValueEx(handle, value, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(handle);
  return rc == ERROR_SUCCESS ? std::string(data, strnlen(data, size)) : std::string();
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool VersionKnown(NeroApiVersion& v) {
  return NeroGetAPIVersionEx(&v.major, &v.minor, &v.release, &v.build, nullptr) != FALSE;
}

// An unknown version counts as below, so callers then take the path for old libraries.
bool VersionBelow(WORD major, WORD minor, WORD release, WORD build) {
  NeroApiVersion v{};
  return !VersionKnown(v) || !NeroApiVersionAtLeast(v, {major, minor, release, build});
}

// Copied with memcpy because the offsets need not suit the type's alignment, such as a pointer at
// offset 12.
template <class T>
T Get(const void* record, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const BYTE*>(record) + offset, sizeof(T));
  return value;
}

template <class T>
void Put(void* record, size_t offset, T value) {
  std::memcpy(static_cast<BYTE*>(record) + offset, &value, sizeof(T));
}

// Writes up to toChars characters and then a 0, so the target field needs toChars + 1 bytes (63
// for a char[64]). The source may fill its field without a terminator; fromBytes bounds the read.
void CopyText(void* to, size_t toOffset, size_t toChars, const void* from, size_t fromOffset,
              size_t fromBytes) {
  const char* source = static_cast<const char*>(from) + fromOffset;
  const size_t n = std::min(strnlen(source, fromBytes), toChars);
  std::memcpy(static_cast<BYTE*>(to) + toOffset, source, n);
  static_cast<BYTE*>(to)[toOffset + n] = 0;
}

// One speed block: old form count + 20 speeds; current form count, base speed, 64 kB/s speeds,
// 64 speeds, 32 reserved words (648 bytes).
void SpeedsToCurrent(const void* old, size_t oldOffset, void* current, size_t offset) {
  const uint32_t count = Get<uint32_t>(old, oldOffset);
  Put<uint32_t>(current, offset, count);
  Put<uint32_t>(current, offset + 4, 150);
  // The old block has room for 20 speeds, so no more are read. A speed of 48 is written as 7200
  // (48 * 150) in the first table and as 48 in the second, 256 bytes further on.
  for (uint32_t i = 0; i < std::min<uint32_t>(count, 20); ++i) {
    const uint32_t speed = Get<uint32_t>(old, oldOffset + 4 + 4 * i);
    Put<uint32_t>(current, offset + 8 + 4 * i, speed * 150);
    Put<uint32_t>(current, offset + 8 + 256 + 4 * i, speed);
  }
}

void SpeedsToOld(const void* current, size_t offset, void* old, size_t oldOffset) {
  const uint32_t all = Get<uint32_t>(current, offset);
  const uint32_t count = std::min<uint32_t>(all, 20);
  Put<uint32_t>(old, oldOffset, count);
  for (uint32_t i = 0; i < count; ++i)
    Put<uint32_t>(old, oldOffset + 4 + 4 * i, Get<uint32_t>(current, offset + 8 + 256 + 4 * i));
  // When the list is longer than the old block, the last slot takes the list's last speed instead
  // of the twentieth. With 30 speeds, slots 0 to 18 hold the first 19 and slot 19 holds entry 29.
  // The limit of 64 keeps the read inside the table; with 20 or fewer this rewrites the same
  // value.
  if (count > 0 && all > 0 && all <= 64)
    Put<uint32_t>(old, oldOffset + 4 + 4 * (count - 1),
                  Get<uint32_t>(current, offset + 8 + 256 + 4 * (all - 1)));
}

}  // namespace

// ---- loading ----

void StoreNeroApiFolder(const char* folder) {
  HKEY handle = nullptr;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kSharedKey, 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) !=
      ERROR_SUCCESS)
    return;
  // A null folder is stored as an empty string, which LoadNeroApi treats like a missing value. If
  // the key cannot be opened for writing, nothing is stored and the caller is not told.
  const char* text = folder ? folder : "";
  RegSetValueEx(handle, "NeroAPI", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                static_cast<DWORD>(std::strlen(text) + 1));
  RegCloseKey(handle);
}

int IsFolderInPath(const char* path, const char* folder) {
  if (!path || !folder) return 0;
  std::string wanted = folder;
  while (!wanted.empty() && IsSeparator(wanted.back())) wanted.pop_back();
  const std::string all = path;
  size_t start = 0;
  // The last entry ends at all.size(), which puts start one past it and ends the loop.
  while (start <= all.size()) {
    // ';' separates; so does ':', except right after a drive letter ("C:\").
    size_t end = start;
    // "C:\Nero:/opt" gives "C:\Nero" and "/opt": the first colon is the second character of its
    // entry and follows a letter, the second colon does not.
    while (end < all.size() && all[end] != ';' &&
           !(all[end] == ':' && !(end == start + 1 && std::isalpha(static_cast<unsigned char>(all[start])))))
      ++end;
    std::string entry = all.substr(start, end - start);
    while (!entry.empty() && IsSeparator(entry.back())) entry.pop_back();
    // Compared over the longer length: a prefix is no match.
    if (!entry.empty() && entry.size() == wanted.size() &&
        strncasecmp(entry.c_str(), wanted.c_str(), entry.size()) == 0)
      return 1;
    start = end + 1;
  }
  return 0;
}

int NeroApiVersionAtLeast(const NeroApiVersion& v, const NeroApiVersion& r) {
  if (v.major != r.major) return v.major > r.major;
  if (v.minor != r.minor) return v.minor > r.minor;
  if (v.release != r.release) return v.release > r.release;
  return v.build >= r.build;
}

// May be called when nothing is loaded. Function pointers fetched from the library before this
// must not be used afterwards.
void UnloadNeroApi() {
  if (g_neroApi) FreeLibrary(g_neroApi);
  g_neroApi = nullptr;
}

BOOL IsNeroApiLoaded() {
  return g_neroApi != nullptr;
}

// Returns 1 when the library is loaded and has accepted the version, otherwise 0 with nothing
// loaded. A library from an earlier call is released first, so a failed reload does not leave the
// old one in use.
int LoadNeroApi() {
  UnloadNeroApi();
  std::string library;
  std::string folder = ReadMachineString(kSharedKey, "NeroAPI");
  std::snprintf(g_szNeroApiFolder, sizeof(g_szNeroApiFolder), "%s", folder.c_str());
  if (!folder.empty()) {
    // At most 242 characters plus the 12 of "/NeroAPI.dll" make 254. A longer folder leaves the
    // library name empty, so the load fails without trying the App Paths key.
    if (folder.size() < 243) {
      if (IsSeparator(folder.back())) {
        folder.pop_back();
        // The trimmed form is written back, so the next load reads it without the separator.
        StoreNeroApiFolder(folder.c_str());
        std::snprintf(g_szNeroApiFolder, sizeof(g_szNeroApiFolder), "%s", folder.c_str());
      }
      library = folder + "/NeroAPI.dll";
    }
  } else {
    // Used only when the shared key gives no folder. What is found here is stored under the shared
    // key, so the next load takes the first branch.
    folder = ReadMachineString(kAppPathKey, "Path");
    std::snprintf(g_szNeroApiFolder, sizeof(g_szNeroApiFolder), "%s", folder.c_str());
    if (!folder.empty() && folder.size() < 243) library = folder + "/NeroAPI.dll";
    if (!folder.empty()) StoreNeroApiFolder(folder.c_str());
  }
  // The library is loaded by its full name and finds its own companions (its run path), so PATH
  // stays as it is: a folder from the settings put first on it would be where every program
  // started later (ffmpeg, genisoimage) is looked up first.
  if (library.empty()) return 0;
  g_neroApi = LoadLibraryA(library.c_str());
  if (!g_neroApi) return 0;
  // 0 means the version was refused or neither form of the entry exists; the library is then
  // released, so IsNeroApiLoaded agrees with the result.
  if (NeroSetExpectedAPIVersionEx(6, 6, 0, 1, nullptr) == 0) {
    UnloadNeroApi();
    return 0;
  }
  return 1;
}

// ---- conversions ----

DWORD ConvertNeroMediaType(DWORD mask, NeroMaskDirection direction) {
  NeroApiVersion v{};
  if (VersionKnown(v) && NeroApiVersionAtLeast(v, {6, 0, 0, 10})) {
    if (NeroApiVersionAtLeast(v, {6, 3, 0, 5})) return mask;
    if (direction == kNeroMaskRequest) return (mask & 0x4001C) == 0x4001C ? 0x1C : mask;
    return (mask & 0x1C) == 0x1C ? 0x4001C : mask;
  }
  if (direction == kNeroMaskRequest) return (mask & 0x4001C) == 0x4001C ? 0xC : mask;
  return (mask & 0xC) == 0xC ? 0x4001C : mask;
}

// The old list is only read and stays the caller's to free.
void* ConvertDriveListToCurrent(const void* oldList) {
  if (!oldList) return nullptr;
  const uint32_t count = Get<uint32_t>(oldList, 0);
  void* list = NeroCreateIsoItemOfSize(size_t{count} * kNeroDeviceInfoBytes + 4);
  if (!list) return nullptr;
  // Fields of the larger record that have no old counterpart read as 0.
  std::memset(list, 0, size_t{count} * kNeroDeviceInfoBytes + 4);
  Put<uint32_t>(list, 0, count);
  for (uint32_t i = 0; i < count; ++i) {
    const BYTE* old = static_cast<const BYTE*>(oldList) + 4 + size_t{i} * kNeroOldDeviceInfoBytes;
    BYTE* cur = static_cast<BYTE*>(list) + 4 + size_t{i} * kNeroDeviceInfoBytes;
    CopyText(cur, 0, 63, old, 0, 32);
    CopyText(cur, 64, 7, old, 32, 8);
    // Pairs of old and current offsets of the 32-bit fields. ConvertDeviceInfoToOld holds the same
    // pairs for the way back, so a change here is needed there too.
    for (auto [from, to] :
         {std::pair<size_t, size_t>{40, 72}, {44, 76}, {48, 80}, {56, 88}, {228, 1388}, {264, 1456}})
      Put<uint32_t>(cur, to, Get<uint32_t>(old, from));
    cur[84] = old[52];
    // The two speed blocks lie back to back: 84 bytes each in the old record (60, 144, ending at
    // 228) and 648 in the current one (92, 740, ending at 1388).
    SpeedsToCurrent(old, 60, cur, 92);
    SpeedsToCurrent(old, 144, cur, 740);
    CopyText(cur, 1392, 63, old, 232, 32);
  }
  return list;
}

// The caller releases the result with free, not NeroFreeMem.
void* ConvertDeviceInfoToOld(const void* current) {
  if (!current) return nullptr;
  void* old = std::malloc(kNeroOldDeviceInfoBytes);
  if (!old) return nullptr;
  std::memset(old, 0, kNeroOldDeviceInfoBytes);
  // The old name field has 32 bytes, so a longer name is cut to 31 characters and its terminator.
  CopyText(old, 0, 31, current, 0, 64);
  CopyText(old, 32, 7, current, 64, 8);
  for (auto [to, from] :
       {std::pair<size_t, size_t>{40, 72}, {44, 76}, {48, 80}, {56, 88}, {228, 1388}, {264, 1456}})
    Put<uint32_t>(old, to, Get<uint32_t>(current, from));
  static_cast<BYTE*>(old)[52] = static_cast<const BYTE*>(current)[84];
  SpeedsToOld(current, 92, old, 60);
  SpeedsToOld(current, 740, old, 144);
  CopyText(old, 232, 31, current, 1392, 64);
  return old;
}

// ---- the proxy of older track objects ----

// Objects of the track interface are reached through their table of operations (first word),
// one destructor slot first (called with 1: delete), arguments passed on as they came (up to five
// integer or pointer arguments).
using Slot = INT_PTR (*)(void* self, INT_PTR, INT_PTR, INT_PTR, INT_PTR, INT_PTR);

// The table pointer must stay the first member, because callers find the operations through the
// object's first word.
struct CNeroObjectProxy {
  const Slot* table;
  void* wrapped;
  BOOL owns;
};

namespace {

// Calls a slot of the wrapped object's own table with the wrapped object as self, so it never sees
// the proxy. Once Destroy has cleared the pointer, calls answer 0.
INT_PTR CallWrapped(void* self, int slot, INT_PTR a, INT_PTR b, INT_PTR c, INT_PTR d, INT_PTR e) {
  auto* proxy = static_cast<CNeroObjectProxy*>(self);
  if (!proxy->wrapped) return 0;
  const Slot* table = *static_cast<const Slot* const*>(proxy->wrapped);
  return table[slot](proxy->wrapped, a, b, c, d, e);
}

// N is the slot in the wrapped object's table. It is a template argument because a table entry is
// a bare function pointer and cannot carry the number itself.
template <int N>
INT_PTR Forward(void* self, INT_PTR a, INT_PTR b, INT_PTR c, INT_PTR d, INT_PTR e) {
  return CallWrapped(self, N, a, b, c, d, e);
}

INT_PTR Zero(void*, INT_PTR, INT_PTR, INT_PTR, INT_PTR, INT_PTR) {
  return 0;
}

// Treats the first two arguments as optional output pointers and clears a full pointer-sized word
// at each, so callers must provide that much room.
INT_PTR ZeroOutputs(void*, INT_PTR first, INT_PTR second, INT_PTR, INT_PTR, INT_PTR) {
  if (first) *reinterpret_cast<INT_PTR*>(first) = 0;
  if (second) *reinterpret_cast<INT_PTR*>(second) = 0;
  return first;
}

// Deletes the wrapped object only if the proxy owns it, and clears the pointer so that a second
// call does nothing. The proxy's own memory is left to DeleteNeroObjectProxy.
INT_PTR Destroy(void* self, INT_PTR, INT_PTR, INT_PTR, INT_PTR, INT_PTR) {
  auto* proxy = static_cast<CNeroObjectProxy*>(self);
  if (proxy->owns && proxy->wrapped) CallWrapped(self, 0, 1, 0, 0, 0, 0);
  proxy->wrapped = nullptr;
  return 0;
}

// The position is the slot the older library calls, the number in Forward the slot it reaches.
// They agree up to position 11; positions 13 to 19 go to slots 21 to 27. The order must not
// change.
constexpr Slot kProxyTable[20] = {
    Destroy,     Forward<1>,  Forward<2>,  Forward<3>,  Forward<4>,  Zero,        Zero,
    Zero,        Zero,        ZeroOutputs, Forward<10>, Forward<11>, Zero,        Forward<21>,
    Forward<22>, Forward<23>, Forward<24>, Forward<25>, Forward<26>, Forward<27>,
};

}  // namespace

CNeroObjectProxy* NewNeroObjectProxy(void* wrapped, bool owns) {
  return new CNeroObjectProxy{kProxyTable, wrapped, owns ? TRUE : FALSE};
}

void DeleteNeroObjectProxy(CNeroObjectProxy* proxy) {
  if (!proxy) return;
  Destroy(proxy, 1, 0, 0, 0, 0);
  delete proxy;
}

// ---- forwarding entries ----

void NeroFreeMem(void* memory) {
  if (auto f = Entry<void (*)(void*)>("NeroFreeMem")) f(memory);
}

char* NeroGetErrorLog() {
  auto f = Entry<char* (*)()>("NeroGetErrorLog");
  return f ? f() : nullptr;
}

void NeroClearErrors() {
  if (auto f = Entry<void (*)()>("NeroClearErrors")) f();
}

DWORD NeroGetAPIVersion() {
  auto f = Entry<DWORD (*)()>("NeroGetAPIVersion");
  return f ? f() : 0;
}

// Without the Ex entry, the four parts are the decimal digits of the older version number: 5564
// gives 5, 5, 6, 4. A version of 0 counts as unknown and leaves the outputs untouched.
BOOL NeroGetAPIVersionEx(WORD* major, WORD* minor, WORD* release, WORD* build, void* reserved) {
  if (auto f = Entry<BOOL (*)(WORD*, WORD*, WORD*, WORD*, void*)>("NeroGetAPIVersionEx"))
    return f(major, minor, release, build, reserved);
  const DWORD v = NeroGetAPIVersion();
  if (!v) return FALSE;
  if (major) *major = static_cast<WORD>(v / 1000 % 10);
  if (minor) *minor = static_cast<WORD>(v / 100 % 10);
  if (release) *release = static_cast<WORD>(v / 10 % 10);
  if (build) *build = static_cast<WORD>(v % 10);
  return TRUE;
}

int NeroInit(const void* settings, const char* reserved) {
  auto f = Entry<int (*)(const void*, const char*)>("NeroInit");
  return f ? f(settings, reserved) : 1;
}

int NeroDone() {
  const DWORD v = NeroGetAPIVersion();
  // For these three versions the library's NeroDone is not called and the fallback value 1 is
  // returned.
  if (v == 5564 || v == 5565 || v == 5566) return 1;
  auto f = Entry<int (*)()>("NeroDone");
  return f ? f() : 1;
}

void* NeroGetAvailableDrives() {
  auto f = Entry<void* (*)()>("NeroGetAvailableDrives");
  if (!f) return nullptr;
  void* list = f();
  if (list && VersionBelow(5, 5, 5, 5)) {
    void* converted = ConvertDriveListToCurrent(list);
    NeroFreeMem(list);
    list = converted;
  }
  return list;
}

void* NeroGetAvailableDrivesEx(DWORD mediaMask, void* reserved) {
  const DWORD mask = ConvertNeroMediaType(mediaMask, kNeroMaskRequest);
  auto f = Entry<void* (*)(DWORD, void*)>("NeroGetAvailableDrivesEx");
  // The older entry takes no mask, so it stands in only for a mask of exactly 1; other masks give
  // null.
  if (!f) return mask == 1 ? NeroGetAvailableDrives() : nullptr;
  // 5.5.6.4 lists drives wrongly while its DVDR.DLL is present: hide it for the call.
  const bool hide = NeroGetAPIVersion() == 5564;
  const std::string dll = std::string(g_szNeroApiFolder) + "/DVDR.DLL";
  const std::string hidden = std::string(g_szNeroApiFolder) + "/DVDR._DLL";
  const bool moved = hide && std::rename(dll.c_str(), hidden.c_str()) == 0;
  void* list = f(mask, reserved);
  // Renamed back only if the first rename worked, and before returning, so the file is hidden just
  // for the one call.
  if (moved) std::rename(hidden.c_str(), dll.c_str());
  return list;
}

void* NeroGetAvailableSpeeds(void* device, int accessType, DWORD mediaMask, void* reserved) {
  auto f = Entry<void* (*)(void*, int, DWORD, void*)>("NeroGetAvailableSpeeds");
  return f ? f(device, accessType, ConvertNeroMediaType(mediaMask, kNeroMaskRequest), reserved) : nullptr;
}

void* NeroOpenDevice(const void* deviceInfo) {
  auto f = Entry<void* (*)(const void*)>("NeroOpenDevice");
  if (!f) return nullptr;
  NeroApiVersion v{};
  // Unlike VersionBelow, an unknown version here leaves the record in its current layout. The
  // converted copy is freed as soon as the library returns.
  if (VersionKnown(v) && !NeroApiVersionAtLeast(v, {5, 5, 5, 5})) {
    void* old = ConvertDeviceInfoToOld(deviceInfo);
    void* device = f(old);
    std::free(old);
    return device;
  }
  return f(deviceInfo);
}

void NeroCloseDevice(void* device) {
  if (auto f = Entry<void (*)(void*)>("NeroCloseDevice")) f(device);
}

void* NeroGetCDInfo(void* device, DWORD flags) {
  auto f = Entry<void* (*)(void*, DWORD)>("NeroGetCDInfo");
  if (!f) return nullptr;
  void* info = f(device, flags);
  // The media type is converted in place, so callers see the current mask whatever the library's
  // version.
  if (info)
    Put<DWORD>(info, kNeroCdInfoMediaTypeOffset,
               ConvertNeroMediaType(Get<DWORD>(info, kNeroCdInfoMediaTypeOffset), kNeroMaskAnswer));
  return info;
}

int NeroBurn(void* device, int cdFormat, void* writeRecord, DWORD flags, DWORD speed, void* progress) {
  auto f = Entry<int (*)(void*, int, void*, DWORD, DWORD, void*)>("NeroBurn");
  if (!f) return 1;
  if (writeRecord && VersionBelow(6, 3, 0, 5)) {
    // Where the media mask lies in the record depends on the format; 0 means that no mask is
    // converted. The new mask stays in the caller's record after the burn, and using the record
    // again is harmless because 0x1C and 0xC pass through as requests unchanged.
    const size_t maskOffset = cdFormat == 0      ? 24
                              : cdFormat == 3    ? 36
                              : cdFormat == 4    ? 8
                              : cdFormat == 1001 ? 12
                                                 : 0;
    if (maskOffset)
      Put<DWORD>(writeRecord, maskOffset,
                 ConvertNeroMediaType(Get<DWORD>(writeRecord, maskOffset), kNeroMaskRequest));
  }
  CNeroObjectProxy* proxy = nullptr;
  size_t trackOffset = 0;
  if (writeRecord && VersionBelow(5, 5, 9, 16)) {
    trackOffset = cdFormat == 0 || cdFormat == 1 ? 8 : cdFormat == 3 ? 12 : 0;
    void* track = trackOffset ? Get<void*>(writeRecord, trackOffset) : nullptr;
    if (track) {
      proxy = NewNeroObjectProxy(track, false);
      Put<void*>(writeRecord, trackOffset, proxy);
    }
  }
  const int result = f(device, cdFormat, writeRecord, flags, speed, progress);
  if (proxy) {
    // The caller's pointer must go back before the proxy is deleted, since deleting clears
    // proxy->wrapped and would leave the record pointing at freed memory.
    Put<void*>(writeRecord, trackOffset, proxy->wrapped);
    DeleteNeroObjectProxy(proxy);
  }
  return result;
}

int NeroDAE(void* device, int track, void* file, int format, void* progress) {
  auto f = Entry<int (*)(void*, int, void*, int, void*)>("NeroDAE");
  return f ? f(device, track, file, format, progress) : 1;
}

int NeroIsDeviceReady(void* device) {
  auto f = Entry<int (*)(void*)>("NeroIsDeviceReady");
  return f ? f(device) : 1;
}

// Gives null without the library, which makes ConvertDriveListToCurrent return null as well.
void* NeroCreateIsoItemOfSize(size_t size) {
  auto f = Entry<void* (*)(size_t)>("NeroCreateIsoItemOfSize");
  return f ? f(size) : nullptr;
}

int NeroEjectLoadCD(void* device, BOOL eject) {
  auto f = Entry<int (*)(void*, BOOL)>("NeroEjectLoadCD");
  return f ? f(device, eject) : -1;
}

int NeroGetCDRWErasingTime(void* device, int mode) {
  auto f = Entry<int (*)(void*, int)>("NeroGetCDRWErasingTime");
  return f ? f(device, mode) : -1;
}

int NeroEraseCDRW(void* device, int mode) {
  auto f = Entry<int (*)(void*, int)>("NeroEraseCDRW");
  return f ? f(device, mode) : -1;
}

// Falls back to the older erase entry, which takes no flags, so they are dropped; if that is
// missing too, the result is -1.
int NeroEraseDisc(void* device, int mode, DWORD flags, void* reserved) {
  auto f = Entry<int (*)(void*, int, DWORD, void*)>("NeroEraseDisc");
  return f ? f(device, mode, flags, reserved) : NeroEraseCDRW(device, mode);
}

int NeroSetExpectedAPIVersion(DWORD version) {
  auto f = Entry<int (*)(DWORD)>("NeroSetExpectedAPIVersion");
  return f ? f(version) : 0;
}

int NeroSetExpectedAPIVersionEx(WORD major, WORD minor, WORD release, WORD build, void* reserved) {
  if (auto f = Entry<int (*)(WORD, WORD, WORD, WORD, void*)>("NeroSetExpectedAPIVersionEx"))
    return f(major, minor, release, build, reserved);
  const auto nine = [](WORD v) { return static_cast<DWORD>(std::min<WORD>(v, 9)); };
  return NeroSetExpectedAPIVersion(nine(build) + 10 * nine(release) + 100 * nine(minor) + 1000 * nine(major));
}

void* NeroCreateFileSystemContainer(void* reserved) {
  auto f = Entry<void* (*)(void*)>("NeroCreateFileSystemContainer");
  return f ? f(reserved) : nullptr;
}

char* NeroGetLocalizedWaitCDTexts(int reason) {
  auto f = Entry<char* (*)(int)>("NeroGetLocalizedWaitCDTexts");
  return f ? f(reason) : nullptr;
}
