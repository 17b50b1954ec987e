#include "disc/engines/NeroBackEnd.h"

#include "modules/log/Log.h"

// Interfaces first: the binding finds no library yet.
char g_szNeroImageFile[260];

int InitNeroEngine(INeroOpener*) {
  LogNeroText("Cannot connect to NeroAPI");
  return 0;
}
void DoneNeroEngine() {}
BOOL IsNeroEngineInitialised() {
  return FALSE;
}
int CheckDiscForDVDNero(void*, HWND) {
  return 0;
}
int CheckDiscForCDNero(void*, HWND) {
  return 0;
}
int BurnDVD(const char*, INeroProgressDialog*) {
  return -1;
}
int BurnCD(const char*, INeroProgressDialog*) {
  return 0;
}
void LogNeroText(const char* text) {
  WriteLog("%s", text);
}
const char* NeroBurnResultText(int) {
  return "BurnCD() : unknown error";
}
