// The NeroAPI records as this program fills and reads them. The vendor's SDK is not ours: these
// are the fields the back end uses, in the places the binding converts (the write record's media
// mask at byte 8 for format 4 and at byte 24 for format 0, the device record's adapter name at
// byte 64). Test libraries standing in for NeroAPI are built from this header too.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/WinTypes.h"

// Media types of the disc information.
enum : DWORD {
  NERO_MEDIA_CDRW = 0x81,
  NERO_MEDIA_CDR = 0x101,
  NERO_MEDIA_DVD_MINUS_R = 0x804,
  NERO_MEDIA_DVD_MINUS_RW = 0x1004,
  NERO_MEDIA_DVD_PLUS_R = 0x2008,
  NERO_MEDIA_DVD_PLUS_RW = 0x4008,
};

// What NeroGetCDInfo answers (freed with NeroFreeMem).
struct NeroDiscInfo {
  DWORD mediaType;  // converted by the binding
  BOOL empty;
};

// What NeroGetAvailableSpeeds answers: count, base speed (kB/s of 1x), speeds in kB/s.
struct NeroSpeedList {
  DWORD count;
  DWORD baseSpeed;
  DWORD speeds[64];
};

using NeroIdleFn = BOOL (*)(void* user);
using NeroUserDialogFn = int (*)(void* user, int type, void* data);

struct NeroSettings {
  char filesFolder[128];
  char vendor[128];
  char software[128];
  char languageFile[128];
  NeroIdleFn idle;
  void* idleUser;
  NeroUserDialogFn userDialog;
  void* userDialogUser;
  void* reserved[4];
};

struct NeroProgress {
  BOOL (*progress)(void* user, DWORD percent);
  BOOL (*aborted)(void* user);
  void (*addLogLine)(void* user, int type, const char* text);
  void (*setPhase)(void* user, const char* text);
  void* user;
  void* reserved[3];
};

// Write record of a disc image (format 2): the image path, NUL-terminated in 252 bytes.
struct NeroImageWrite {
  char imagePath[252];
};

// File-system container of a DVD burn (format 4).
class NeroFsContainer {
 public:
  virtual void Release() = 0;
  virtual void SetVolumeName(const char* name) = 0;
  virtual void* Root() = 0;
  // A folder (order -1 for none); null when refused.
  virtual void* CreateFolder(void* parent, const char* name, int order) = 0;
  virtual BOOL AddFile(void* folder, const char* name, const char* sourcePath, int order, int order2) = 0;

 protected:
  ~NeroFsContainer() = default;
};

// Write record of a DVD burn (format 4): 144 bytes, size first, the media masks at 8 and 12.
struct NeroFsWrite {
  DWORD size;
  DWORD reserved0;
  DWORD mediaMask;
  DWORD secondMask;
  NeroFsContainer* container;
  BYTE reserved[120];
};
static_assert(sizeof(NeroFsWrite) == 144);
static_assert(offsetof(NeroFsWrite, mediaMask) == 8);
