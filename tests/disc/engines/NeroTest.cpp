// The NeroAPI binding and the Nero back end. No NeroAPI exists here: the entries' fallbacks, the
// registry and PATH handling, the version rules and conversions are checked without a library and
// with small stand-in libraries (nero-stub/); the back end's disc checks and burns run against the
// full stand-in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "disc/engines/NeroApi.h"
#include "disc/engines/NeroBackEnd.h"
#include "disc/engines/NeroRecords.h"
#include "modules/data/DVDProject.h"
#include "platform/base/ErrorCodes.h"
#include "platform/kernel/Library.h"
#include "platform/kernel/Registry.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/user/MessageBox.h"
#include "tests/modules/burn/BurnFixtures.h"
#include "tests/support/ScopedEnv.h"

using pictavo::test::ScratchDir;

namespace {

// The key lies under HKEY_LOCAL_MACHINE, which the two helpers below supply. Its NeroAPI value
// names the folder the library is loaded from.
constexpr const char* kShared = "SOFTWARE\\ahead\\Shared";

// Each variant is a folder of its own: "full" gives nero-full under the stub root.
std::string Stub(const char* variant) {
  return std::string(NERO_STUB_ROOT) + "/nero-" + variant;
}

// Creates the key if needed and overwrites the value. The ASSERT leaves only this helper, so a
// test goes on after a failure here, though it is marked as failed.
void SetMachineString(const char* key, const char* name, const std::string& value) {
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr),
            ERROR_SUCCESS);
  // The size of a REG_SZ value includes its terminating zero.
  RegSetValueEx(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                static_cast<DWORD>(value.size() + 1));
  RegCloseKey(h);
}

std::string GetMachineString(const char* key, const char* name) {
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return "<none>";
  char data[512] = {};
  // One byte is held back from the zeroed buffer, so the text is terminated even if the value was
  // stored without its zero.
  DWORD size = sizeof(data) - 1, type = 0;
  const LSTATUS rc = RegQueryValueEx(h, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(h);
  return rc == ERROR_SUCCESS ? std::string(data) : "<none>";
}

// An unset PATH reads as an empty string, because the buffer starts out zeroed.
std::string Path() {
  char path[32768] = {};
  GetEnvironmentVariable("PATH", path, sizeof(path));
  return path;
}

template <class Fn>
Fn StubEntry(const char* name) {
  // The loaded stand-in is the same object: LoadLibrary counts a reference to it.
  HMODULE module = LoadLibraryA((std::string(g_szNeroApiFolder) + "/NeroAPI.dll").c_str());
  Fn f = module ? reinterpret_cast<Fn>(GetProcAddress(module, name)) : nullptr;
  if (module) FreeLibrary(module);
  return f;
}

// The registry and PATH of these tests live in a folder of their own.
class NeroBinding : public ::testing::Test {
 protected:
  // Runs before the suite's first test, so the keys written by these tests go to the scratch
  // folder and not to the user's own configuration.
  static void SetUpTestSuite() {
    s_config = new ScratchDir;
    setenv("XDG_CONFIG_HOME", s_config->Path().c_str(), 1);
  }
  static void TearDownTestSuite() {
    delete s_config;
    s_config = nullptr;
  }
  void SetUp() override { m_path = Path(); }
  // The order matters: the engine is ended while the library is still loaded, because after
  // UnloadNeroApi the entries give only their fallback answers. Deleting the registry value and
  // restoring PATH then lets the next test start with nothing installed.
  void TearDown() override {
    DoneNeroEngine();
    UnloadNeroApi();
    HKEY h = nullptr;
    // A test that never wrote the key has nothing to delete, so a failed open is no error.
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kShared, 0, KEY_WRITE, &h) == ERROR_SUCCESS) {
      RegDeleteValue(h, "NeroAPI");
      RegCloseKey(h);
    }
    SetEnvironmentVariable("PATH", m_path.c_str());
    // The callbacks a test installs capture its local variables by reference, and those are gone
    // by now.
    SetNeroUi({});
  }
  static ScratchDir* s_config;
  std::string m_path;
};
ScratchDir* NeroBinding::s_config = nullptr;

}  // namespace

TEST(NeroApiRules, FolderInPathAndVersions) {
  struct PathRow {
    const char* path;
    const char* folder;
    int found;
  };
  // Whole entries are compared without regard to case or a trailing separator, so Nero2 and the
  // parent folder do not match Nero. Both list separators occur, and the colon of a drive letter
  // must not split an entry.
  const PathRow paths[] = {
      {"C:\\Windows;C:\\Program Files\\Ahead\\Nero", "c:\\program files\\ahead\\nero", 1},
      {"C:\\Windows;C:\\Program Files\\Ahead\\Nero\\", "C:\\Program Files\\Ahead\\Nero", 1},
      {"C:\\Program Files\\Ahead\\Nero", "C:\\Program Files\\Ahead\\Nero\\", 1},
      {"C:\\Program Files\\Ahead\\Nero2", "C:\\Program Files\\Ahead\\Nero", 0},
      {"C:\\Program Files\\Ahead", "C:\\Program Files\\Ahead\\Nero", 0},
      {"/usr/bin:/opt/Nero/:/bin", "/OPT/nero", 1},
      {"", "/opt/nero", 0},
  };
  for (const PathRow& row : paths) EXPECT_EQ(IsFolderInPath(row.path, row.folder), row.found) << row.path;

  struct VersionRow {
    NeroApiVersion v, reference;
    int atLeast;
  };
  const VersionRow versions[] = {
      {{6, 6, 0, 1}, {6, 6, 0, 1}, 1},  {{6, 3, 0, 5}, {6, 0, 0, 10}, 1}, {{6, 0, 0, 9}, {6, 0, 0, 10}, 0},
      {{5, 9, 9, 99}, {6, 0, 0, 0}, 0}, {{7, 0, 0, 0}, {6, 6, 0, 1}, 1},  {{6, 6, 1, 0}, {6, 6, 0, 9}, 1},
  };
  for (const VersionRow& row : versions) EXPECT_EQ(NeroApiVersionAtLeast(row.v, row.reference), row.atLeast);
}

TEST(NeroApiRules, FallbacksWithoutTheLibrary) {
  // Without a library each entry answers with its own failure value: 1 for NeroInit and NeroBurn,
  // -1 for NeroEraseDisc, null or 0 for others. A caller has to test for the value of the entry it
  // uses.
  UnloadNeroApi();
  WORD major = 9, minor = 9, release = 9, build = 9;
  EXPECT_FALSE(NeroGetAPIVersionEx(&major, &minor, &release, &build, nullptr));
  EXPECT_EQ(NeroGetAPIVersion(), 0u);
  EXPECT_EQ(NeroInit(nullptr, nullptr), 1);
  EXPECT_EQ(NeroDone(), 1);
  EXPECT_EQ(NeroGetAvailableDrives(), nullptr);
  EXPECT_EQ(NeroGetAvailableDrivesEx(1, nullptr), nullptr);
  EXPECT_EQ(NeroOpenDevice(nullptr), nullptr);
  EXPECT_EQ(NeroGetCDInfo(nullptr, 0), nullptr);
  EXPECT_EQ(NeroBurn(nullptr, 2, nullptr, 0, 0, nullptr), 1);
  EXPECT_EQ(NeroDAE(nullptr, 1, nullptr, 0, nullptr), 1);
  EXPECT_EQ(NeroIsDeviceReady(nullptr), 1);
  EXPECT_EQ(NeroEjectLoadCD(nullptr, TRUE), -1);
  EXPECT_EQ(NeroGetCDRWErasingTime(nullptr, 1), -1);
  EXPECT_EQ(NeroEraseDisc(nullptr, 1, 0, nullptr), -1);
  EXPECT_EQ(NeroSetExpectedAPIVersionEx(6, 6, 0, 1, nullptr), 0);
  EXPECT_EQ(NeroCreateFileSystemContainer(nullptr), nullptr);
  EXPECT_EQ(NeroGetLocalizedWaitCDTexts(3), nullptr);
  EXPECT_EQ(NeroGetErrorLog(), nullptr);
  // Old libraries' masks: below 6.0.0.10 (or unknown) the DVD mask becomes 0xC and back.
  EXPECT_EQ(ConvertNeroMediaType(0x4001C, kNeroMaskRequest), 0xCu);
  EXPECT_EQ(ConvertNeroMediaType(0xC, kNeroMaskAnswer), 0x4001Cu);
  // 0x101 shares no bit with the DVD mask 0x4001C, so it passes through unchanged.
  EXPECT_EQ(ConvertNeroMediaType(0x101, kNeroMaskRequest), 0x101u);
}

TEST(NeroApiRules, DeviceRecordConversions) {
  std::vector<BYTE> current(kNeroDeviceInfoBytes, 0);
  // The name has 64 bytes here but 32 in the old record, so 31 characters and the terminating zero
  // are what remains.
  std::strcpy(reinterpret_cast<char*>(&current[0]), "A device name longer than thirty-one characters");
  std::strcpy(reinterpret_cast<char*>(&current[64]), "Virtual");
  // Every field gets a different value, so a field copied from the wrong offset shows up as the
  // wrong number.
  const uint32_t words[][2] = {{72, 1}, {76, 2}, {80, 3}, {88, 4}, {1388, 5}, {1456, 6}};
  for (auto [offset, value] : words) std::memcpy(&current[offset], &value, 4);
  current[84] = 7;
  const uint32_t countAndBase[] = {25, 150};  // more speeds than the old record holds
  std::memcpy(&current[92], countAndBase, 8);
  // The speeds are 1 to 25 and start at byte 356, after the count, the base and 256 bytes more.
  for (uint32_t i = 0; i < 25; ++i) {
    const uint32_t speed = i + 1;
    std::memcpy(&current[92 + 8 + 256 + 4 * i], &speed, 4);
  }
  void* old = ConvertDeviceInfoToOld(current.data());
  ASSERT_NE(old, nullptr);
  const BYTE* o = static_cast<const BYTE*>(old);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(o)), std::string("A device name longer than thirt"));
  EXPECT_STREQ(reinterpret_cast<const char*>(o + 32), "Virtual");
  uint32_t value = 0;
  std::memcpy(&value, o + 228, 4);
  EXPECT_EQ(value, 5u);
  EXPECT_EQ(o[52], 7);
  std::memcpy(&value, o + 60, 4);
  EXPECT_EQ(value, 20u);  // the count is capped
  std::memcpy(&value, o + 64, 4);
  EXPECT_EQ(value, 1u);
  // The old list starts at byte 64 and holds 20 entries. The first 19 are copied in order, so the
  // entry at index 18 is 19; the last place takes 25, the current list's final speed, instead of
  // 20.
  std::memcpy(&value, o + 64 + 4 * 18, 4);
  EXPECT_EQ(value, 19u);
  std::memcpy(&value, o + 64 + 4 * 19, 4);
  EXPECT_EQ(value, 25u);  // the last copied entry is the current list's last
  // The converter hands over the record, and the caller releases it with free, not delete.
  std::free(old);
  EXPECT_EQ(ConvertDeviceInfoToOld(nullptr), nullptr);
}

TEST(NeroApiRules, ProxyForwardsBySlot) {
  using Slot = INT_PTR (*)(void*, INT_PTR, INT_PTR, INT_PTR, INT_PTR, INT_PTR);
  // The table entries must convert to plain function pointers, so they cannot capture anything and
  // record their calls in statics.
  static int deleted = 0;
  static INT_PTR lastSlot = -1, lastArgument = 0;
  // Stands in for a C++ object, whose first word is the pointer to its virtual function table.
  struct Wrapped {
    const Slot* table;
  };
  static Slot table[28];
  // By default a slot notes its first argument and returns 100. Slot 0 counts deletions and slot
  // 21 doubles its argument, so the result of a call tells which slot it reached.
  for (int i = 0; i < 28; ++i)
    table[i] = [](void*, INT_PTR a, INT_PTR, INT_PTR, INT_PTR, INT_PTR) -> INT_PTR {
      lastArgument = a;
      return 100;
    };
  table[0] = [](void*, INT_PTR, INT_PTR, INT_PTR, INT_PTR, INT_PTR) -> INT_PTR { return ++deleted; };
  table[21] = [](void*, INT_PTR a, INT_PTR, INT_PTR, INT_PTR, INT_PTR) -> INT_PTR {
    lastSlot = 21;
    return a * 2;
  };
  Wrapped wrapped{table};
  CNeroObjectProxy* proxy = NewNeroObjectProxy(&wrapped, true);
  // The proxy's own function table is read through its first word, so that slots can be called by
  // number.
  const Slot* proxyTable = *reinterpret_cast<const Slot* const*>(proxy);
  EXPECT_EQ(proxyTable[13](proxy, 21, 0, 0, 0, 0), 42);  // slot 13 -> wrapped slot 21
  EXPECT_EQ(lastSlot, 21);
  EXPECT_EQ(proxyTable[2](proxy, 5, 0, 0, 0, 0), 100);
  EXPECT_EQ(lastArgument, 5);
  // The result is 0 and not the 100 of the wrapped table: the proxy gives its own answer for this
  // slot.
  EXPECT_EQ(proxyTable[5](proxy, 5, 0, 0, 0, 0), 0);
  INT_PTR a = 7, b = 8;
  // Slot 9 clears both integers it is pointed to and returns the first pointer.
  EXPECT_EQ(proxyTable[9](proxy, reinterpret_cast<INT_PTR>(&a), reinterpret_cast<INT_PTR>(&b), 0, 0, 0),
            reinterpret_cast<INT_PTR>(&a));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  DeleteNeroObjectProxy(proxy);  // owns: the wrapped object goes too
  EXPECT_EQ(deleted, 1);
  // With false the proxy does not own the object, so the deletion count stays at 1.
  DeleteNeroObjectProxy(NewNeroObjectProxy(&wrapped, false));
  EXPECT_EQ(deleted, 1);
}

TEST_F(NeroBinding, NothingInstalledCannotConnect) {
  EXPECT_EQ(LoadNeroApi(), 0);
  EXPECT_EQ(InitNeroEngine(nullptr), 0);
  EXPECT_FALSE(IsNeroEngineInitialised());
  EXPECT_EQ(Path(), m_path);
  DoneNeroEngine();  // before a successful start: nothing happens
}

TEST_F(NeroBinding, RegistryPathAndVersionWithStandInLibraries) {
  // Only NeroGetAPIVersion: the expectation cannot be set, so the library is refused.
  SetMachineString(kShared, "NeroAPI", Stub("minimal") + "\\");
  EXPECT_EQ(LoadNeroApi(), 0);
  EXPECT_FALSE(IsNeroApiLoaded());
  EXPECT_EQ(GetMachineString(kShared, "NeroAPI"), Stub("minimal"));  // trailing backslash dropped
  // Loaded by its full name: PATH, where every later child program is looked up, stays as it was.
  EXPECT_EQ(Path(), m_path);
  EXPECT_EQ(InitNeroEngine(nullptr), 0);  // "Cannot connect to NeroAPI"
  EXPECT_EQ(Path(), m_path);

  // With the old expectation entry: 6.6.0.1 arrives as 6601; 5564 reads as 5.5.6.4.
  SetMachineString(kShared, "NeroAPI", Stub("expectation"));
  // The folder is already in PATH, in other letter case and with a trailing slash; loading must
  // neither add it again nor rewrite the entry.
  SetEnvironmentVariable("PATH", (m_path + ":" + Stub("EXPECTATION") + "/").c_str());
  ASSERT_EQ(LoadNeroApi(), 1);
  EXPECT_EQ(Path(), m_path + ":" + Stub("EXPECTATION") + "/");
  EXPECT_EQ(StubEntry<long (*)(const char*)>("NeroStubGet")("expected"), 6601);
  WORD v[4] = {};
  ASSERT_TRUE(NeroGetAPIVersionEx(&v[0], &v[1], &v[2], &v[3], nullptr));
  EXPECT_EQ(std::vector<WORD>(v, v + 4), (std::vector<WORD>{5, 5, 6, 4}));
  EXPECT_EQ(NeroDone(), 1);               // 5564: NeroDone is not called
  EXPECT_EQ(InitNeroEngine(nullptr), 0);  // "Nero 6 or above is required"
  EXPECT_EQ(ConvertNeroMediaType(0x4001C, kNeroMaskRequest), 0xCu);
}

namespace {

// The flag starts at 1, so a burn that clears it can be told from one that leaves it alone.
struct Opener : INeroOpener {
  int cancelled = 1;
  int& NeroCancelledFlag() override { return cancelled; }
  INeroProgressDialog* NeroCurrentProgressDialog() override { return nullptr; }
  HWND NeroOwnerWindow() override { return nullptr; }
};

// Supplies a zeroed device record and notes the last progress reported; -1 means none has arrived.
// The opener is only borrowed and must outlive the dialog.
struct Dialog : INeroProgressDialog {
  Opener* opener;
  std::vector<BYTE> record = std::vector<BYTE>(kNeroDeviceInfoBytes, 0);
  int progress = -1;
  explicit Dialog(Opener* o) : opener(o) {}
  void SetWaitText(const char*) override {}
  void SetProgressPos(int percent) override { progress = percent; }
  void SetPhaseText(const char*) override {}
  void* GetNeroDeviceRecord() override { return record.data(); }
  INeroOpener* GetNeroOpener() override { return opener; }
  HWND GetNeroWindow() override { return nullptr; }
};

}  // namespace

TEST_F(NeroBinding, BackEndAgainstTheFullStandIn) {
  SetMachineString(kShared, "NeroAPI", Stub("full"));
  Opener opener;
  ASSERT_EQ(InitNeroEngine(&opener), 1);
  // The entries can be looked up only now, because the folder they are loaded from is known once
  // the engine has started.
  auto set = StubEntry<void (*)(const char*, long)>("NeroStubSet");
  auto get = StubEntry<long (*)(const char*)>("NeroStubGet");
  ASSERT_TRUE(set && get);
  std::vector<UINT> asked;
  int answer = IDCANCEL;
  // Every string id gives the same "text", so a message equal to it is noted as 1 and one that
  // differs as 2. `answer` is captured by reference: setting it later decides how the next
  // question is answered.
  SetNeroUi({[](UINT id) { return CString("text"); },
             [&](HWND, const CString& text, const CString&, UINT) {
               asked.push_back(text == "text" ? 1 : 2);
               return answer;
             },
             {}});
  Dialog dialog(&opener);

  // A blank CD-R goes on; a disc that never answers is asked for a bounded number of times.
  set("media", NERO_MEDIA_CDR);
  set("empty", 1);
  EXPECT_EQ(CheckDiscForCDNero(dialog.record.data(), nullptr), 1);
  set("cdinfo_null", 1);
  set("cdinfo_calls", 0);
  EXPECT_EQ(CheckDiscForCDNero(dialog.record.data(), nullptr), 0);
  // The counter was cleared just before, so it holds the tries of this one CD check.
  EXPECT_EQ(get("cdinfo_calls"), kNeroDiscInfoTries);
  EXPECT_EQ(CheckDiscForDVDNero(dialog.record.data(), nullptr), 0);
  set("cdinfo_null", 0);

  // DVD+R while simulating: question 129, Yes switches the project to writing.
  _PROJECT_OPTIONS_DATA* options = GetProject()->GetOptionsData();
  // The options belong to the global project that other tests use as well, so they are copied here
  // and put back at the end.
  const _PROJECT_OPTIONS_DATA saved = *options;
  // The option reads the other way round from its name: 0 simulates and 1 writes.
  options->nSimulateWriting = 0;
  set("media", NERO_MEDIA_DVD_PLUS_R);
  answer = IDYES;
  EXPECT_EQ(CheckDiscForDVDNero(dialog.record.data(), nullptr), 1);
  EXPECT_EQ(options->nSimulateWriting, 1);

  // BurnCD returns the burn's result, and neither burn touches the simulate option (both used to
  // store 0, "simulate", for the next engine to find).
  options->nSimulateWriting = 1;
  for (long result : {0L, 3L, 6L}) {
    set("burn_result", result);
    // Set again before every burn, so the 0 expected below comes from this round and not from the
    // one before.
    opener.cancelled = 1;
    EXPECT_EQ(BurnCD("/tmp/show.cue", &dialog), result == 0 ? 1 : 0) << result;
    EXPECT_EQ(get("burn_format"), 2);
    EXPECT_EQ(get("burn_flags"), 0x10C);
    EXPECT_EQ(opener.cancelled, 0);
    EXPECT_EQ(dialog.progress, 50);
  }
  EXPECT_EQ(options->nSimulateWriting, 1);
  // A path that does not fit the record's 252 bytes is refused before anything is burned.
  set("burn_format", -1);
  // 5 + 250 + 4 characters make a path of 259, above the 252 bytes available.
  EXPECT_EQ(BurnCD(("/tmp/" + std::string(250, 'a') + ".cue").c_str(), &dialog), 0);
  // The marker -1 is still there, so no burn reached the library.
  EXPECT_EQ(get("burn_format"), -1);

  ScratchDir scratch;
  const std::string dvd = scratch / "DVD";
  pictavo::test::MakeFiles(dvd + "/VIDEO_TS", {{"VIDEO_TS.IFO", 10},
                                               {"VIDEO_TS.BUP", 10},
                                               {"VIDEO_TS.VOB", 10},
                                               {"VTS_01_0.IFO", 10},
                                               {"VTS_01_1.VOB", 10},
                                               {"VTS_01_0.BUP", 10}});
  set("media", NERO_MEDIA_DVD_MINUS_R);
  set("burn_result", 0);
  options->nSpeedIndex = 4;
  // BurnDVD returns 0 on success and -1 on failure, whereas BurnCD returns 1 and 0.
  EXPECT_EQ(BurnDVD(dvd.c_str(), &dialog), 0);
  EXPECT_EQ(get("burn_format"), 4);
  EXPECT_EQ(get("burn_speed"), 5540);  // "Max Speed": the largest the drive offers
  EXPECT_EQ(options->nSimulateWriting, 1);
  const std::string ops = StubEntry<const char* (*)()>("NeroStubOps")();
  // Only the calls up to the first release are compared, which is how the disc's contents were put
  // together. The title files come before VIDEO_TS.IFO and its backup, with rising numbers from 0
  // to 5, while folders carry -1. AUDIO_TS is expected although the source folder has none.
  EXPECT_EQ(ops.substr(0, ops.find("release")),
            "volume " + std::string(options->fileSystem.szVolumeLabel) +
                "\nfolder AUDIO_TS -1\nfolder VIDEO_TS -1\nfile VIDEO_TS/VIDEO_TS.VOB 0\n"
                "file VIDEO_TS/VTS_01_1.VOB 1\nfile VIDEO_TS/VTS_01_0.IFO 2\nfile VIDEO_TS/VTS_01_0.BUP 3\n"
                "file VIDEO_TS/VIDEO_TS.IFO 4\nfile VIDEO_TS/VIDEO_TS.BUP 5\n");
  std::remove((dvd + "/VIDEO_TS/VTS_01_0.BUP").c_str());
  // Cleared so that the count below covers the missing file's message alone.
  asked.clear();
  EXPECT_EQ(BurnDVD(dvd.c_str(), &dialog), -1);  // "DVD file : %s is missing!"
  EXPECT_EQ(asked.size(), 1u);
  *options = saved;
}
