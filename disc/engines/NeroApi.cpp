#include "disc/engines/NeroApi.h"

// Interfaces first: the library is never loaded yet; every entry answers its fallback.
char g_szNeroApiFolder[256];

int LoadNeroApi() {
  return 0;
}
void UnloadNeroApi() {}
BOOL IsNeroApiLoaded() {
  return FALSE;
}
void StoreNeroApiFolder(const char*) {}
int IsFolderInPath(const char*, const char*) {
  return 0;
}
int NeroApiVersionAtLeast(const NeroApiVersion&, const NeroApiVersion&) {
  return 0;
}
DWORD ConvertNeroMediaType(DWORD mask, NeroMaskDirection) {
  return mask;
}
void* ConvertDriveListToCurrent(const void*) {
  return nullptr;
}
void* ConvertDeviceInfoToOld(const void*) {
  return nullptr;
}
void NeroFreeMem(void*) {}
char* NeroGetErrorLog() {
  return nullptr;
}
void NeroClearErrors() {}
DWORD NeroGetAPIVersion() {
  return 0;
}
BOOL NeroGetAPIVersionEx(WORD*, WORD*, WORD*, WORD*, void*) {
  return FALSE;
}
int NeroInit(const void*, const char*) {
  return 1;
}
int NeroDone() {
  return 1;
}
void* NeroGetAvailableDrives() {
  return nullptr;
}
void* NeroGetAvailableDrivesEx(DWORD, void*) {
  return nullptr;
}
void* NeroGetAvailableSpeeds(void*, int, DWORD, void*) {
  return nullptr;
}
void* NeroOpenDevice(const void*) {
  return nullptr;
}
void NeroCloseDevice(void*) {}
void* NeroGetCDInfo(void*, DWORD) {
  return nullptr;
}
int NeroBurn(void*, int, void*, DWORD, DWORD, void*) {
  return 1;
}
int NeroDAE(void*, int, void*, int, void*) {
  return 1;
}
int NeroIsDeviceReady(void*) {
  return 1;
}
void* NeroCreateIsoItemOfSize(size_t) {
  return nullptr;
}
int NeroEjectLoadCD(void*, BOOL) {
  return -1;
}
int NeroGetCDRWErasingTime(void*, int) {
  return -1;
}
int NeroEraseCDRW(void*, int) {
  return -1;
}
int NeroEraseDisc(void*, int, DWORD, void*) {
  return -1;
}
int NeroSetExpectedAPIVersion(DWORD) {
  return 0;
}
int NeroSetExpectedAPIVersionEx(WORD, WORD, WORD, WORD, void*) {
  return 0;
}
void* NeroCreateFileSystemContainer(void*) {
  return nullptr;
}
char* NeroGetLocalizedWaitCDTexts(int) {
  return nullptr;
}
CNeroObjectProxy* NewNeroObjectProxy(void*, bool) {
  return nullptr;
}
void DeleteNeroObjectProxy(CNeroObjectProxy*) {}
