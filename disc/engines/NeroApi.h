// The binding to the NeroAPI vendor library: it is found through the registry (HKLM
// "SOFTWARE\ahead\Shared" "NeroAPI", else Nero.exe's App Paths), its folder is put on PATH, it is
// loaded at run time and every entry is looked up by name at each call, with a fallback when the
// library or the entry is missing. Older library generations get their records and media masks
// converted. On Linux no such library is installed: loading finds nothing and every entry answers
// its fallback.
#pragma once

#include <cstddef>

#include "platform/base/WinTypes.h"

// Four-part API version as NeroGetAPIVersionEx reports it.
struct NeroApiVersion {
  WORD major;
  WORD minor;
  WORD release;
  WORD build;
};

// Record sizes this binding converts between (old generation: 360-byte device records).
constexpr size_t kNeroOldDeviceInfoBytes = 360;
constexpr size_t kNeroDeviceInfoBytes = 1720;
// Offsets in a current device record.
constexpr size_t kNeroDeviceNameOffset = 0;    // char[64]
constexpr size_t kNeroAdapterNameOffset = 64;  // char[8]; "Virtual" for the image recorder

// Offset of the media type in the disc information NeroGetCDInfo answers (converted on the way).
constexpr size_t kNeroCdInfoMediaTypeOffset = 0;

extern char g_szNeroApiFolder[256];

// Loading
int LoadNeroApi();
void UnloadNeroApi();
BOOL IsNeroApiLoaded();
void StoreNeroApiFolder(const char* folder);
// 1 when one of PATH's entries (separated by ";" or ":") names `folder`: no case, a trailing "\"
// or "/" ignored on either side, a mere prefix no match.
int IsFolderInPath(const char* path, const char* folder);
int NeroApiVersionAtLeast(const NeroApiVersion& version, const NeroApiVersion& reference);

enum NeroMaskDirection { kNeroMaskRequest, kNeroMaskAnswer };
DWORD ConvertNeroMediaType(DWORD mask, NeroMaskDirection direction);
// Old device list (count + 360-byte records) to the current one (count + 1,720-byte records),
// allocated with NeroCreateIsoItemOfSize; NULL when that fails.
void* ConvertDriveListToCurrent(const void* oldList);
// One current record to the old layout (malloc; NULL when that fails).
void* ConvertDeviceInfoToOld(const void* currentRecord);

// Forwarding entries (the records are the SDK's; the binding only passes them on).
void NeroFreeMem(void* memory);
char* NeroGetErrorLog();
void NeroClearErrors();
DWORD NeroGetAPIVersion();
BOOL NeroGetAPIVersionEx(WORD* major, WORD* minor, WORD* release, WORD* build, void* reserved);
int NeroInit(const void* settings, const char* reserved);
int NeroDone();
void* NeroGetAvailableDrives();
void* NeroGetAvailableDrivesEx(DWORD mediaMask, void* reserved);
void* NeroGetAvailableSpeeds(void* device, int accessType, DWORD mediaMask, void* reserved);
void* NeroOpenDevice(const void* deviceInfo);
void NeroCloseDevice(void* device);
void* NeroGetCDInfo(void* device, DWORD flags);
int NeroBurn(void* device, int cdFormat, void* writeRecord, DWORD flags, DWORD speed, void* progress);
int NeroDAE(void* device, int track, void* file, int format, void* progress);
int NeroIsDeviceReady(void* device);
void* NeroCreateIsoItemOfSize(size_t size);
int NeroEjectLoadCD(void* device, BOOL eject);
int NeroGetCDRWErasingTime(void* device, int mode);
int NeroEraseCDRW(void* device, int mode);
int NeroEraseDisc(void* device, int mode, DWORD flags, void* reserved);
int NeroSetExpectedAPIVersion(DWORD version);
int NeroSetExpectedAPIVersionEx(WORD major, WORD minor, WORD release, WORD build, void* reserved);
void* NeroCreateFileSystemContainer(void* reserved);
char* NeroGetLocalizedWaitCDTexts(int reason);

// Forwarding object of the older generation's track interface (table of 20 operations, the wrapped
// object, the owns flag).
struct CNeroObjectProxy;
CNeroObjectProxy* NewNeroObjectProxy(void* wrapped, bool owns);
void DeleteNeroObjectProxy(CNeroObjectProxy* proxy);
