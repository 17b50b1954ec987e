#include "disc/engines/StarBurnDvd.h"

// Interfaces first: trees are not built yet.
int g_bStarBurnIsoTree = 0;

void* BuildDVDImageTree(const char*) {
  return nullptr;
}
void* BuildIsoFileTree(const char*) {
  return nullptr;
}
int AddFileNode(void*, const char*, const char*, ULONG&) {
  return 0;
}
ULONG BurnDVDStarBurn(const char*, IStarBurnBurnDialog*, void*) {
  return 31;
}
void FreeIsoFileTree() {}
void FreeDVDImageTree(void*) {}
void OnStarBurnProgress(ULONG, void*, void*, void*) {}
ULONG StarBurnDvdSpeed(ULONG, int, ULONG) {
  return 1385;
}
