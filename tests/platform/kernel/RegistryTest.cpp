/*
 * Checks Win32-style registry calls whose keys are stored in text files below XDG_CONFIG_HOME,
 * which the fixture points at a scratch folder. Changes stay in the process's memory until
 * RegFlushKey or FlushAllHives writes them, so a test that looks at the file or hands over to
 * another process flushes first. Small helpers store and fetch values as byte vectors, which lets
 * a test compare exact bytes, terminators included. Forked children play the second process and
 * report through their exit status.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/ErrorCodes.h"
#include "platform/kernel/Registry.h"
#include "platform/registry/Hive.h"
#include "tests/platform/kernel/FileTestSupport.h"
#include "tests/support/ScopedEnv.h"

namespace {

using pictavo::test::ScopedEnv;

using Bytes = std::vector<BYTE>;

// Callers that need a NUL inside or at the end pass a string_view with an explicit length. A plain
// literal stops at its first NUL, so B("auto") gives 4 bytes and no terminator.
Bytes B(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Stores exactly data.size() bytes and adds no terminator. For an empty vector the size is 0 and
// the pointer may be null.
LSTATUS Set(HKEY key, const char* name, DWORD type, const Bytes& data) {
  return RegSetValueEx(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
}

// The value's type and bytes, or the error of the query.
LSTATUS Query(HKEY key, const char* name, DWORD& type, Bytes& data) {
  // The first call has no buffer and only fetches the type and the size; the second fetches the
  // bytes.
  DWORD size = 0;
  if (const LSTATUS error = RegQueryValueEx(key, name, nullptr, &type, nullptr, &size);
      error != ERROR_SUCCESS)
    return error;
  // The filler makes bytes that the second call fails to write show up as a mismatch, where zeros
  // could pass for real data.
  data.assign(size, 0xCC);
  return RegQueryValueEx(key, name, nullptr, &type, data.data(), &size);
}

// The caller owns the returned key and must close it. A failure is recorded without stopping the
// test, and the key may then be null.
HKEY Create(HKEY root, const char* path, DWORD* disposition = nullptr) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                           disposition),
            ERROR_SUCCESS)
      << path;
  return key;
}

// Runs `body` in a child process; its result is the child's exit status.
int InChild(const std::function<int()>& body) {
  // The child starts with a copy of the parent's memory and environment, so it works on the same
  // scratch folder.
  const pid_t child = fork();
  // _exit skips the fixture's destructor and with it the final flush, so a body must flush what it
  // wants kept. Only the low 8 bits of the result reach the parent, so bodies return 0 to 255.
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

struct TypedValue {
  const char* name;
  DWORD type;
  Bytes data;
};

// The entries cover what a text format could lose: a missing terminator, a DWORD with its top bit
// set (0x8000002A) or with only three bytes, empty data, and names or data holding quotes,
// backslashes, line breaks and a non-ASCII byte. The empty name is the key's default value.
const std::vector<TypedValue> kEveryType = {
    {"String", REG_SZ, B(std::string_view("/home/anna/Pictures\0", 20))},
    {"StringWithoutNul", REG_SZ, B("auto")},
    {"Expand", REG_EXPAND_SZ, B(std::string_view("$HOME/x\0", 8))},
    {"Dword", REG_DWORD, {0x2A, 0x00, 0x00, 0x80}},
    {"Binary", REG_BINARY, {0x00, 0xFF, 0x0A, 0x22, 0x5C}},
    {"EmptyBinary", REG_BINARY, {}},
    {"Multi", REG_MULTI_SZ, B(std::string_view("one\0two\0\0", 9))},
    {"ShortDword", REG_DWORD, {1, 2, 3}},
    {"Quoted \"name\"", REG_SZ, B(std::string_view("line\nbreak \"q\" \\ \xFF\0", 19))},
    {"", REG_SZ, B(std::string_view("default\0", 8))},
};

// GoogleTest constructs the fixture anew for each TEST_F, so each test has its own folder. The
// destructor's body runs before the members are destroyed, so its flush still finds both the
// folder and the variable.
class RegistryTest : public ::testing::Test {
 protected:
  // Whatever a failed test left pending goes to this test's folder, not to the user's settings.
  ~RegistryTest() override { pictavo::registry::FlushAllHives(); }

  // Must stay the first member, because the two below are initialised from it.
  ScratchDir config;
  ScopedEnv home{"XDG_CONFIG_HOME", config.Path().c_str()};
  // Holds HKEY_CURRENT_USER only; HKEY_CLASSES_ROOT has a file of its own beside it.
  std::string file = config / "pictavo/current_user.reg";
};

}  // namespace

TEST_F(RegistryTest, EveryTypeRoundTripsThroughTheFile) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Talvane Pictavo\\General");
  for (const TypedValue& v : kEveryType) ASSERT_EQ(Set(key, v.name, v.type, v.data), ERROR_SUCCESS) << v.name;
  for (const TypedValue& v : kEveryType) {
    DWORD type = 0;
    Bytes data;
    ASSERT_EQ(Query(key, v.name, type, data), ERROR_SUCCESS) << v.name;
    EXPECT_EQ(type, v.type) << v.name;
    EXPECT_EQ(data, v.data) << v.name;
  }
  // Neither a change nor closing the key writes the file: the flush does, once, whole.
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_FALSE(Exists(file));
  pictavo::registry::FlushAllHives();
  // The sz-raw tag records that the string has no NUL, so it reads back as 4 bytes and not 5.
  EXPECT_NE(ReadWholeFile(file).find("\"StringWithoutNul\"=sz-raw:\"auto\""), std::string::npos);

  // Another process reads the same bytes back.
  const int mismatches = InChild([] {
    HKEY child = nullptr;
    // The path is in lower case on purpose: key lookup ignores case.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, "software\\talvane pictavo\\general", 0, KEY_READ, &child) !=
        ERROR_SUCCESS)
      return 99;
    // The table has 10 entries, so a count cannot be mistaken for 99 (the open failed) or for
    // InChild's 100 (the child did not exit normally).
    int bad = 0;
    for (const TypedValue& v : kEveryType) {
      DWORD type = 0;
      Bytes data;
      if (Query(child, v.name, type, data) != ERROR_SUCCESS || type != v.type || data != v.data) ++bad;
    }
    RegCloseKey(child);
    return bad;
  });
  EXPECT_EQ(mismatches, 0);
}

TEST_F(RegistryTest, SizeQueriesAndShortBuffers) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Marvessa Professional");
  ASSERT_EQ(Set(key, "language", REG_SZ, B("auto")), ERROR_SUCCESS);  // written without its NUL

  DWORD type = 0, size = 0;
  EXPECT_EQ(RegQueryValueEx(key, "language", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(type, REG_SZ);
  // Two bytes cannot hold the four stored ones: the call fails but still reports the size needed.
  char small[2] = {'#', '#'};
  // The size is capacity on entry and length on return, so it is set again before each call that
  // passes a buffer.
  size = sizeof small;
  EXPECT_EQ(RegQueryValueEx(key, "language", nullptr, &type, reinterpret_cast<BYTE*>(small), &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u);
  char large[128];
  std::memset(large, '#', sizeof large);
  size = sizeof large;
  EXPECT_EQ(RegQueryValueEx(key, "LANGUAGE", nullptr, nullptr, reinterpret_cast<BYTE*>(large), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(std::string(large, 5), "auto#");  // the rest of the buffer is left as it was

  // With no outputs at all the query is a plain test of whether the value exists.
  EXPECT_EQ(RegQueryValueEx(key, "language", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueEx(key, "missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // A buffer without a size is refused, as its capacity would be unknown.
  EXPECT_EQ(RegQueryValueEx(key, "language", nullptr, nullptr, reinterpret_cast<BYTE*>(large), nullptr),
            ERROR_INVALID_PARAMETER);
  // A DWORD reader takes the first bytes of whatever is stored, if it fits.
  DWORD number = 0;
  size = sizeof number;
  EXPECT_EQ(RegQueryValueEx(key, "language", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size),
            ERROR_SUCCESS);
  // The bytes 61 75 74 6F read as a little-endian number, so the last letter becomes the highest
  // byte.
  EXPECT_EQ(number, 0x6f747561u);  // "auto"
  RegCloseKey(key);
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheFirstSpelling) {
  // The trailing backslash is accepted and adds no empty key: the same key is found below without
  // it.
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Talvane Pictavo\\General\\");
  ASSERT_EQ(Set(key, "LastPhotoPath", REG_SZ, B(std::string_view("a\0", 2))), ERROR_SUCCESS);
  // Replaces the data of the value above and leaves its name as first written.
  ASSERT_EQ(Set(key, "LASTPHOTOPATH", REG_SZ, B(std::string_view("b\0", 2))), ERROR_SUCCESS);
  RegCloseKey(key);

  DWORD disposition = 0;
  key = Create(HKEY_CURRENT_USER, "SOFTWARE\\talvane pictavo\\GENERAL", &disposition);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  char name[64];
  DWORD nameSize = sizeof name;
  BYTE data[8];
  DWORD dataSize = sizeof data;
  ASSERT_EQ(RegEnumValue(key, 0, name, &nameSize, nullptr, nullptr, data, &dataSize), ERROR_SUCCESS);
  EXPECT_STREQ(name, "LastPhotoPath");
  EXPECT_STREQ(reinterpret_cast<char*>(data), "b");
  // Index 1 is already past the end, which proves that the two writes made one value and not two.
  EXPECT_EQ(RegEnumValue(key, 1, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);

  HKEY software = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software", 0, KEY_READ, &software), ERROR_SUCCESS);
  // An earlier call stored a name's length here, 13 for "LastPhotoPath". That is too small for
  // "Talvane Pictavo", which needs 16 with its NUL.
  nameSize = sizeof name;
  ASSERT_EQ(RegEnumKeyEx(software, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Talvane Pictavo");
  RegCloseKey(software);
}

TEST_F(RegistryTest, EnumerationOrderAndKeyInformation) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Order");
  // Each sub-key is closed at once; it stays in the registry without an open handle.
  for (const char* sub : {"beta", "Alpha", "gamma"}) RegCloseKey(Create(key, sub));
  for (const char* value : {"zeta", "Eta", "theta"})
    ASSERT_EQ(Set(key, value, REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);
  ASSERT_EQ(Set(key, "big", REG_BINARY, Bytes(300, 7)), ERROR_SUCCESS);

  std::vector<std::string> subKeys, values;
  char name[64];
  for (DWORD i = 0;; ++i) {
    // Declared inside the loop because each call replaces the capacity with the length of the name
    // found, without its NUL.
    DWORD size = sizeof name;
    const LSTATUS result = RegEnumKeyEx(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) break;
    // Stops the test on an unexpected error, which would otherwise keep the loop running without
    // end.
    ASSERT_EQ(result, ERROR_SUCCESS);
    EXPECT_EQ(size, std::strlen(name));
    subKeys.emplace_back(name);
  }
  for (DWORD i = 0;; ++i) {
    DWORD size = sizeof name;
    const LSTATUS result = RegEnumValue(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(result, ERROR_SUCCESS);
    values.emplace_back(name);
  }
  // Sub-keys come back sorted by name although "beta" was created first.
  EXPECT_EQ(subKeys, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  // Values keep the order in which they were set.
  EXPECT_EQ(values, (std::vector<std::string>{"zeta", "Eta", "theta", "big"}));

  // "Alpha" needs 6 characters with its NUL, so a capacity of 4 is too small.
  DWORD short_ = 4;
  EXPECT_EQ(RegEnumKeyEx(key, 0, name, &short_, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  EXPECT_EQ(RegEnumKey(key, 2, name, sizeof name), ERROR_SUCCESS);
  EXPECT_STREQ(name, "gamma");

  DWORD subKeyCount = 0, longestKey = 0, valueCount = 0, longestName = 0, longestValue = 0;
  FILETIME written{};
  ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeyCount, &longestKey, nullptr, &valueCount,
                            &longestName, &longestValue, nullptr, &written),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeyCount, 3u);
  // Lengths of names leave out the NUL: "Alpha" and "gamma" give 5 here, "theta" gives 5 for the
  // values.
  EXPECT_EQ(longestKey, 5u);
  EXPECT_EQ(valueCount, 4u);
  EXPECT_EQ(longestName, 5u);
  EXPECT_EQ(longestValue, 300u);
  // A FILETIME counts 100-nanosecond steps from 1601, and its high half passes zero after about
  // 429 seconds, so any present-day time has a non-zero one.
  EXPECT_NE(written.dwHighDateTime, 0u);
  RegCloseKey(key);
}

TEST_F(RegistryTest, CreateOpenAndDelete) {
  HKEY missing = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Nothing", 0, KEY_READ, &missing),
            ERROR_FILE_NOT_FOUND);
  // A path must not begin with a backslash; this is reported as a malformed path, not as a missing
  // key.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "\\Software", 0, KEY_READ, &missing), ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegOpenKeyEx(reinterpret_cast<HKEY>(0x4321), "x", 0, KEY_READ, &missing), ERROR_INVALID_HANDLE);

  DWORD disposition = 0;
  // Creates the missing keys along the path too; "Tools" is deleted by itself further down.
  HKEY tools = Create(HKEY_CURRENT_USER, "Software\\Talvane Pictavo\\Tools\\Entry", &disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  ASSERT_EQ(Set(tools, "Name", REG_SZ, B(std::string_view("x\0", 2))), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(tools, "name"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(tools, "name"), ERROR_FILE_NOT_FOUND);

  HKEY parent = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Talvane Pictavo", 0, KEY_ALL_ACCESS, &parent),
            ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(parent, "Tools"), ERROR_ACCESS_DENIED);  // it still has a sub-key
  EXPECT_EQ(RegDeleteKey(parent, "Tools\\Entry"), ERROR_SUCCESS);
  // The handle outlives its key: it is still open, but a write through it reports the deletion. It
  // has to be closed all the same.
  EXPECT_EQ(RegSetValueEx(tools, "x", 0, REG_DWORD, nullptr, 0), ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteKey(parent, "Tools"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(parent, "Tools"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(tools);
  RegCloseKey(parent);

  // A deletion through a root is written at the next flush.
  RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Gone"));
  // Flushing the root also writes keys that were created and closed below it.
  EXPECT_EQ(RegFlushKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
  EXPECT_NE(ReadWholeFile(file).find("[Software\\Gone]"), std::string::npos);
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Gone"), ERROR_SUCCESS);
  EXPECT_EQ(RegFlushKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
  EXPECT_EQ(ReadWholeFile(file).find("[Software\\Gone]"), std::string::npos);
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(0x4321)), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, AccessIsChecked) {
  RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Locked"));
  HKEY reader = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Locked", 0, KEY_READ, &reader), ERROR_SUCCESS);
  EXPECT_EQ(Set(reader, "x", REG_DWORD, {1, 0, 0, 0}), ERROR_ACCESS_DENIED);
  // "x" does not exist, yet the answer is a denial and not ERROR_FILE_NOT_FOUND: the right is
  // checked before the value is looked up.
  EXPECT_EQ(RegDeleteValue(reader, "x"), ERROR_ACCESS_DENIED);
  HKEY child = nullptr;
  EXPECT_EQ(RegCreateKeyEx(reader, "Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
            ERROR_ACCESS_DENIED);
  RegCloseKey(reader);

  HKEY writer = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Locked", 0, KEY_WRITE, &writer), ERROR_SUCCESS);
  EXPECT_EQ(Set(writer, "x", REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);
  DWORD size = 0;
  // KEY_WRITE does not include the right to query, so the writer cannot read back even what it has
  // just set.
  EXPECT_EQ(RegQueryValueEx(writer, "x", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
  RegCloseKey(writer);
}

TEST_F(RegistryTest, DefaultValueThroughRegQueryValue) {
  HKEY classes = Create(HKEY_CLASSES_ROOT, ".htm");
  // A null name means the key's default value. The text is stored as 8 bytes without a NUL.
  ASSERT_EQ(Set(classes, nullptr, REG_SZ, B("htmlfile")), ERROR_SUCCESS);
  RegCloseKey(classes);
  char text[260];
  LONG size = sizeof text;
  ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, ".htm", text, &size), ERROR_SUCCESS);
  EXPECT_STREQ(text, "htmlfile");
  // Unlike RegQueryValueEx, this call supplies the missing terminator and counts it: 8 + 1 = 9.
  EXPECT_EQ(size, 9);
  EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, ".none", text, &size), ERROR_FILE_NOT_FOUND);
  pictavo::registry::FlushAllHives();
  EXPECT_TRUE(Exists(config / "pictavo/classes_root.reg"));
}

TEST_F(RegistryTest, AnotherProcessesChangesAreSeenAtTheNextOpen) {
  RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Shared"));
  pictavo::registry::FlushAllHives();  // this process has read and written the file
  // Each step in the child has its own exit code, so a failure here shows which call went wrong.
  ASSERT_EQ(InChild([] {
              HKEY key = nullptr;
              if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Shared", 0, KEY_WRITE, &key) != ERROR_SUCCESS)
                return 1;
              if (Set(key, "FromChild", REG_DWORD, {7, 0, 0, 0}) != ERROR_SUCCESS) return 2;
              if (RegFlushKey(key) != ERROR_SUCCESS) return 4;
              return RegCloseKey(key) == ERROR_SUCCESS ? 0 : 3;
            }),
            0);
  HKEY key = nullptr;
  // The parent's copy in memory is older than the child's write, so this open has to pick up the
  // newer file.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Shared", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = 0;
  Bytes data;
  ASSERT_EQ(Query(key, "FromChild", type, data), ERROR_SUCCESS);
  EXPECT_EQ(data, (Bytes{7, 0, 0, 0}));
  RegCloseKey(key);
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
  RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Busy"));
  pictavo::registry::FlushAllHives();
  constexpr int kValuesEach = 25;
  // A pipe used as a starting gate: nothing is ever written to it, and a read blocks until every
  // copy of its write end is closed.
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      // The child must drop its own copy of the write end, or its read would never see the end of
      // the pipe.
      close(gate[1]);
      char go;
      if (read(gate[0], &go, 1) < 0) _exit(10);  // both start when the gate closes
      // Opening, setting and flushing in each round makes the two processes' writes interleave. If
      // one wrote back a stale copy of the file, it would erase the other's values and the final
      // count would fall short.
      for (int i = 0; i < kValuesEach; ++i) {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Busy", 0, KEY_WRITE, &key) != ERROR_SUCCESS) _exit(11);
        // The child's number keeps the names apart, so 2 x 25 writes must give 50 separate values.
        const std::string name = "child" + std::to_string(c) + "-" + std::to_string(i);
        if (Set(key, name.c_str(), REG_DWORD, {static_cast<BYTE>(i), 0, 0, 0}) != ERROR_SUCCESS) _exit(12);
        if (RegFlushKey(key) != ERROR_SUCCESS) _exit(14);
        if (RegCloseKey(key) != ERROR_SUCCESS) _exit(13);
      }
      _exit(0);
    }
  }
  close(gate[0]);
  // Closes the last write end, which releases both children.
  close(gate[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
  }
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Busy", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                            nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 2u * kValuesEach);
  RegCloseKey(key);
}

TEST_F(RegistryTest, ThreadsWritingAtOnceLoseNothing) {
  constexpr int kThreads = 4, kValuesEach = 40;
  std::vector<std::thread> writers;
  // One slot per thread, so the writers need no lock; the slots are read only after all have been
  // joined.
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([t, &failures] {
      for (int i = 0; i < kValuesEach; ++i) {
        // All threads use one key: whichever comes first creates it and the others open it.
        HKEY key = Create(HKEY_CURRENT_USER, "Software\\Threads");
        const std::string name = "t" + std::to_string(t) + "-" + std::to_string(i);
        if (Set(key, name.c_str(), REG_DWORD, {static_cast<BYTE>(i), 0, 0, 0}) != ERROR_SUCCESS)
          ++failures[t];
        if (RegFlushKey(key) != ERROR_SUCCESS) ++failures[t];
        if (RegCloseKey(key) != ERROR_SUCCESS) ++failures[t];
      }
    });
  for (std::thread& writer : writers) writer.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
  // The expected count, 4 x 40 = 160, fits in an exit status and differs from 255, which means the
  // open failed.
  const int values = InChild([] {
    HKEY key = nullptr;
    DWORD count = 0;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Threads", 0, KEY_READ, &key) != ERROR_SUCCESS) return 255;
    RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr,
                    nullptr, nullptr);
    return static_cast<int>(count);
  });
  EXPECT_EQ(values, kThreads * kValuesEach);
}

TEST_F(RegistryTest, ADamagedFileIsSetAsideAndDefaultsAreUsed) {
  // The folder has to be made by hand, as nothing has been flushed yet that would create it.
  mkdir((config / "pictavo").c_str(), 0700);
  // The text breaks off inside a quoted string. The key's own line is complete, but the open below
  // still does not find it: a damaged file is rejected as a whole.
  WriteWholeFile(file, "PICTAVO-REGISTRY 1\n[Software\\Marvessa Professional]\n\"language\"=sz:\"au");
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Marvessa Professional", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(Exists(file));
  EXPECT_TRUE(Exists(file + ".damaged"));

  key = Create(HKEY_CURRENT_USER, "Software\\Marvessa Professional");
  ASSERT_EQ(Set(key, "LanguageAuto", REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  pictavo::registry::FlushAllHives();
  // The bytes 1, 0, 0, 0 are written as one number in eight hexadecimal digits.
  EXPECT_NE(ReadWholeFile(file).find("\"LanguageAuto\"=dword:00000001"), std::string::npos);
}

TEST_F(RegistryTest, ReadsNeverWrite) {
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Anything", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  // A failed open leaves not even the folder behind.
  EXPECT_FALSE(Exists(config / "pictavo"));

  RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Kept"));
  pictavo::registry::FlushAllHives();
  struct stat before, after;
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kept", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD size = 0;
  RegQueryValueEx(key, "x", nullptr, nullptr, nullptr, &size);
  // Nothing has changed since the last write, so this flush must succeed without touching the
  // file.
  EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  // A file replaced by a new one would have another inode; one rewritten in place would keep it
  // but get a new modification time.
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
}
