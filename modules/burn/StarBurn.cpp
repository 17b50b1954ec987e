#include "modules/burn/StarBurn.h"

#include "modules/burn/Drive.h"

// Interfaces first: every call fails until the library is built.
extern "C" {
int StarBurn5002_Start(const char*, ULONG) {
  return STARBURN_EXCEPTION_NOT_STARTED;
}
int StarBurn1006_Version(ULONG* major, ULONG* minor) {
  if (major) *major = 0;
  if (minor) *minor = 0;
  return STARBURN_EXCEPTION_NOT_STARTED;
}
int StarBurn5001_Stop() {
  return STARBURN_OK;
}
int StarBurn1001_FindDevices(int, int, StarBurnCallback, void*) {
  return STARBURN_EXCEPTION_NOT_STARTED;
}
int StarBurn3000_OpenByAddress(void** device, char*, ULONG, ULONG*, StarBurnFailure*, StarBurnCallback, void*,
                               BYTE, BYTE, BYTE, BYTE, int) {
  if (device) *device = nullptr;
  return STARBURN_EXCEPTION_NOT_STARTED;
}
int StarBurn3053_OpenByPath(void** device, char*, ULONG, ULONG*, StarBurnFailure*, StarBurnCallback, void*,
                            const char*, int) {
  if (device) *device = nullptr;
  return STARBURN_EXCEPTION_NOT_STARTED;
}
int StarBurn1002_Release(void*) {
  return STARBURN_OK;
}
int StarBurn3001_Identity(void*, char*, ULONG, ULONG*, StarBurnFailure*, char*, char*, char*) {
  return 1;
}
int StarBurn3002_CapabilitiesA(void*, char*, ULONG, ULONG*, StarBurnFailure*, BYTE*, BYTE*, BYTE*, BYTE*,
                               BYTE*, BYTE*, BYTE*, BYTE*, BYTE*, BYTE*) {
  return 1;
}
int StarBurn3052_CapabilitiesB(void*, char*, ULONG, ULONG*, StarBurnFailure*, BYTE*, BYTE*, BYTE*, BYTE*,
                               BYTE*, BYTE*) {
  return 1;
}
int StarBurn3006_Speeds(void*, char*, ULONG, ULONG*, StarBurnFailure*, ULONG*, ULONG*, ULONG*, ULONG*) {
  return 1;
}
int StarBurn3007_SetSpeeds(void*, char*, ULONG, ULONG*, StarBurnFailure*, ULONG, ULONG) {
  return 1;
}
int StarBurn3016_LoadTray(void*, char*, ULONG, ULONG*, StarBurnFailure*) {
  return 1;
}
int StarBurn3015_Eject(void*, char*, ULONG, ULONG*, StarBurnFailure*) {
  return 1;
}
int StarBurn3003_TestUnitReady(void*, char*, ULONG, ULONG*, StarBurnFailure*) {
  return 1;
}
int StarBurn3022_CheckRecorder(void*, char*, ULONG, ULONG*, StarBurnFailure*, ULONG*, ULONG*) {
  return 1;
}
int StarBurn3004_BufferInformation(void*, char*, ULONG, ULONG*, StarBurnFailure*, ULONG*, ULONG*) {
  return 1;
}
int StarBurn3005_SetUnderrunProtection(void*, char*, ULONG, ULONG*, StarBurnFailure*, BOOL) {
  return 1;
}
int StarBurn3018_TrackInformation(void*, char*, ULONG, ULONG*, StarBurnFailure*, ULONG, BYTE*, ULONG) {
  return 1;
}
int StarBurn3019_DiscInformation(void*, char*, ULONG, ULONG*, StarBurnFailure*, BYTE*, ULONG) {
  return 1;
}
ULONG StarBurn3031_DiscType(void*) {
  return STARBURN_DISC_NONE;
}
int StarBurn3017_FormatIfNeeded(void*, char*, ULONG, ULONG*, StarBurnFailure*, BOOL) {
  return 1;
}
int StarBurn3008_LockForWrite(void*, char*, ULONG, ULONG*, StarBurnFailure*) {
  return 1;
}
int StarBurn3014_UnlockAfterWrite(void*, char*, ULONG, ULONG*, StarBurnFailure*) {
  return 1;
}
int StarBurn3009_Write(void*, char*, ULONG, ULONG*, StarBurnFailure*, void*, int, BOOL, int, int, int) {
  return 1;
}
int StarBurn7000_ResetTreeOptions() {
  return 0;
}
int StarBurn7001_SetPadding(BYTE) {
  return 0;
}
int StarBurn14000_BuildVideoTree(void** tree, const char*, int, char*, ULONG, ULONG*, const char*,
                                 const char*, const char*, ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, int) {
  if (tree) *tree = nullptr;
  return 1;
}
int StarBurn14001_FreeVideoTree(void*) {
  return 0;
}
int StarBurn14002_PrepareVideoTree(void*, char*, ULONG, ULONG*) {
  return 1;
}
int StarBurn14004_VideoTreeSize(void*, char*, ULONG, ULONG*, uint64_t*) {
  return 1;
}
int StarBurn14005_VideoTreeObject(void*, void** object) {
  if (object) *object = nullptr;
  return 1;
}
int StarBurn4003_FolderNode(void*, ULONG, const char*, void*) {
  return 1;
}
int StarBurn4002_FileNode(void*, ULONG, const char*, const char*, void*) {
  return 1;
}
int StarBurn4010_FinishIsoTree(void*, void*, void*, StarBurnIsoResult*, char*, ULONG, ULONG*, const char*,
                               const char*, const char*, ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, int) {
  return 1;
}
int StarBurn4006_ReleaseFileNodes(void*, ULONG) {
  return 0;
}
int StarBurn4001_ReleaseIsoTree(void*, StarBurnIsoResult*) {
  return 0;
}
int StarBurn2004_IsoTreeSize(void*, char*, ULONG, ULONG*, uint64_t*) {
  return 1;
}
int StarBurn2006_PrepareIsoTree(void*, char*, ULONG, ULONG*) {
  return 1;
}
}

void StarBurnUseDriveSearch(const pictavo::burn::DriveSearch&) {}
std::string StarBurnTreeListing(void*) {
  return {};
}
