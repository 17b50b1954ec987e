// Stand-ins for the vendor's NeroAPI library, built three ways: NERO_STUB_minimal exports only
// NeroGetAPIVersion (5564); NERO_STUB_expectation also takes the expected version the old way;
// NERO_STUB_full answers what the back end calls, steered through NeroStubSet.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <string>

#include "disc/engines/NeroRecords.h"

// Builds a small library that the back end can call in place of the real one, with the set of
// exports chosen by macro. Tests and stub meet in a table of named numbers: a test sets a value to
// choose how a call turns out, and reads back the counters and arguments the calls left there. In
// the full build a file system container also writes each folder and file it is given into a text
// log, which is read separately. Both stores live outside the container, so they can still be read
// after it is released.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::map<std::string, long>& Values() {
  static std::map<std::string, long> values;
  return values;
}
// A key not yet in the table is created as 0, so an unset switch such as open_fails reads as off
// and a counter such as closed starts from zero.
long& V(const char* key) {
  return Values()[key];
}
std::string& Ops() {
  static std::string ops;
  return ops;
}
}  // namespace

EXPORT void NeroStubSet(const char* key, long value) {
  V(key) = value;
}
EXPORT long NeroStubGet(const char* key) {
  return V(key);
}
// The pointer leads into the live log string. Copy the text before another container call, which
// may clear the log or move its buffer.
EXPORT const char* NeroStubOps() {
  return Ops().c_str();
}

#if defined(NERO_STUB_minimal) || defined(NERO_STUB_expectation)
EXPORT DWORD NeroGetAPIVersion() {
  return 5564;
}
#endif

#if defined(NERO_STUB_expectation)
EXPORT int NeroSetExpectedAPIVersion(DWORD version) {
  V("expected") = static_cast<long>(version);
  return 1;
}
EXPORT void* NeroCreateIsoItemOfSize(size_t size) {
  return std::malloc(size);
}
EXPORT void NeroFreeMem(void* memory) {
  std::free(memory);
}
// Notes whether DVDR.DLL beside this library was moved away during the call.
EXPORT void* NeroGetAvailableDrivesEx(DWORD mask, void*) {
  Dl_info info{};
  // Finds the path of the library that holds this very function, so the check looks beside the
  // loaded copy and not in the working directory.
  dladdr(reinterpret_cast<void*>(&NeroGetAvailableDrivesEx), &info);
  std::string folder = info.dli_fname ? info.dli_fname : "";
  folder = folder.substr(0, folder.rfind('/'));
  V("mask") = static_cast<long>(mask);
  // Both names are looked up while the call is still running, because the caller may move the file
  // back once it returns.
  V("dll_present") = access((folder + "/DVDR.DLL").c_str(), F_OK) == 0;
  V("dll_hidden") = access((folder + "/DVDR._DLL").c_str(), F_OK) == 0;
  return nullptr;
}
#endif

#if defined(NERO_STUB_full)
namespace {
class Container final : public NeroFsContainer {
 public:
  // The container frees itself, so it has to come from new and must not be used after this call.
  void Release() override {
    Ops() += "release\n";
    delete this;
  }
  void SetVolumeName(const char* name) override { Ops() += std::string("volume ") + name + "\n"; }
  void* Root() override { return &m_root; }
  void* CreateFolder(void* parent, const char* name, int order) override {
    Ops() += "folder " + Name(parent) + name + " " + std::to_string(order) + "\n";
    // The address of the stored string is the folder's handle. A std::list keeps its elements in
    // place as it grows, so earlier handles stay valid. Paths end in a slash: B inside "A/" is
    // stored as "A/B/".
    m_names.emplace_back(Name(parent) + name + "/");
    return &m_names.back();
  }
  BOOL AddFile(void* folder, const char* name, const char*, int order, int order2) override {
    // The program gives a file one order value twice; a second one that differs is shown.
    Ops() += "file " + Name(folder) + name + " " + std::to_string(order) +
             (order2 != order ? " second " + std::to_string(order2) : "") + "\n";
    return TRUE;
  }

 private:
  // The root is known by its address and gives an empty prefix. Any other handle must be one that
  // CreateFolder returned, since it is cast straight to a string.
  std::string Name(void* folder) { return folder == &m_root ? "" : *static_cast<std::string*>(folder); }
  int m_root = 0;
  std::list<std::string> m_names;
};
}  // namespace

EXPORT BOOL NeroGetAPIVersionEx(WORD* major, WORD* minor, WORD* release, WORD* build, void*) {
  *major = 6;
  *minor = 6;
  *release = 0;
  *build = 1;
  return TRUE;
}
EXPORT int NeroSetExpectedAPIVersionEx(WORD, WORD, WORD, WORD, void*) {
  return 1;
}
EXPORT int NeroInit(const void* settings, const char*) {
  V("init") = settings ? 1 : 0;
  return 0;
}
EXPORT int NeroDone() {
  ++V("done");
  return 0;
}
EXPORT void NeroClearErrors() {}
EXPORT char* NeroGetErrorLog() {
  return nullptr;
}
EXPORT void NeroFreeMem(void* memory) {
  std::free(memory);
}
EXPORT void* NeroOpenDevice(const void*) {
  return V("open_fails") ? nullptr : reinterpret_cast<void*>(0x10);
}
EXPORT void NeroCloseDevice(void*) {
  ++V("closed");
}
EXPORT int NeroIsDeviceReady(void*) {
  return 0;
}
EXPORT void* NeroGetCDInfo(void*, DWORD) {
  ++V("cdinfo_calls");
  if (V("cdinfo_null")) return nullptr;
  // Allocated with malloc to match the free in NeroFreeMem.
  auto* info = static_cast<NeroDiscInfo*>(std::malloc(sizeof(NeroDiscInfo)));
  info->mediaType = static_cast<DWORD>(V("media"));
  info->empty = static_cast<BOOL>(V("empty"));
  return info;
}
EXPORT void* NeroGetAvailableSpeeds(void*, int, DWORD, void*) {
  auto* list = static_cast<NeroSpeedList*>(std::calloc(1, sizeof(NeroSpeedList)));
  list->count = 2;
  // The two speeds are multiples of the base: 2 x 1385 = 2770 and 4 x 1385 = 5540.
  list->baseSpeed = 1385;
  list->speeds[0] = 2770;
  list->speeds[1] = 5540;
  return list;
}
EXPORT int NeroEjectLoadCD(void*, BOOL) {
  ++V("ejects");
  return 0;
}
EXPORT void* NeroCreateFileSystemContainer(void*) {
  // Starting the log afresh here limits it to the newest container.
  Ops().clear();
  // The cast to the interface comes before the pointer turns into void*, so that a caller casting
  // back to NeroFsContainer gets the right address.
  return static_cast<NeroFsContainer*>(new Container);
}
EXPORT int NeroBurn(void*, int format, void* record, DWORD flags, DWORD speed, void* progress) {
  V("burn_format") = format;
  V("burn_flags") = static_cast<long>(flags);
  V("burn_speed") = static_cast<long>(speed);
  // The record is read as an image write for format 2 alone; for other formats its type is not
  // assumed.
  if (format == 2)
    V("path_length") = static_cast<long>(std::strlen(static_cast<NeroImageWrite*>(record)->imagePath));
  auto* p = static_cast<NeroProgress*>(progress);
  if (p && p->progress) p->progress(p->user, 50);
  return static_cast<int>(V("burn_result"));
}
#endif
