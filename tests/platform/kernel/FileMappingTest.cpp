/*
 * Tests file mappings backed by memory, by files and by names shared between processes. A mapping
 * is created or opened first, views of it are mapped next, and both handles and views keep it
 * alive. The tests therefore release them in a chosen order and try the name again after each
 * step. Effects on files are checked through separate descriptors, and effects on other processes
 * through forked children. Two tests use a small full disk to show that lack of room is reported
 * when the mapping is created.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/FileMapping.h"
#include "platform/kernel/FileObject.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Mutex.h"
#include "platform/kernel/Wait.h"
#include "tests/platform/kernel/SyncObjectsChild.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestInChild.h"

namespace {

namespace fs = std::filesystem;

// View offsets must be multiples of this, and it differs between machines, so sizes and offsets
// are built from it at run time.
const DWORD kPage = static_cast<DWORD>(sysconf(_SC_PAGESIZE));

// A scratch file of `length` bytes of `fill`, open as a file handle.
class ScratchFile {
 public:
  // The content is written through a descriptor of its own, and the file is then opened again with
  // the wanted mode, so even an O_RDONLY file can start with content. The process id and the
  // object's address keep the names of files alive at the same time apart.
  ScratchFile(size_t length, char fill, int mode = O_RDWR) {
    m_path = (fs::temp_directory_path() / ("pictavo-mapping-" + std::to_string(getpid()) + "-" +
                                           std::to_string(reinterpret_cast<uintptr_t>(this))))
                 .string();
    const int fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const std::string bytes(length, fill);
    (void)!write(fd, bytes.data(), bytes.size());
    close(fd);
    m_handle = pictavo::kernel::InsertHandle(
        std::make_shared<pictavo::kernel::FileObject>(open(m_path.c_str(), mode | O_CLOEXEC)));
  }
  ~ScratchFile() {
    CloseHandle(m_handle);
    unlink(m_path.c_str());
  }
  HANDLE Handle() const { return m_handle; }
  // Asks by path and not through the handle, so it shows the length the file system has after a
  // mapping call.
  off_t Length() const {
    struct stat st {};
    stat(m_path.c_str(), &st);
    return st.st_size;
  }
  // Reads through a fresh descriptor, so it sees what reached the file and not what a view holds.
  // Bytes past the end of the file stay zero in the result.
  std::string Read(off_t at, size_t length) const {
    std::string out(length, '\0');
    const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    (void)!pread(fd, out.data(), length, at);
    close(fd);
    return out;
  }

 private:
  std::string m_path;
  HANDLE m_handle;
};

// Maps the first four bytes only for the copy and unmaps them again, so the call does not keep the
// mapping alive for later checks. A failed view gives 0xDEADDEAD, which no test expects as
// content.
uint32_t ReadWord(HANDLE mapping) {
  void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 4);
  if (!view) return 0xDEADDEAD;
  uint32_t value;
  std::memcpy(&value, view, 4);
  UnmapViewOfFile(view);
  return value;
}

}  // namespace

TEST(FileMapping, ViewsOfOneMappingShareTheirBytes) {
  // INVALID_HANDLE_VALUE in place of a file asks for plain memory, which is why the size must be
  // given.
  HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4 * kPage, nullptr);
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  auto* whole = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  // tail starts at page 2 of the mapping, so tail[10] and whole[2 * kPage + 10] are the same byte.
  auto* tail =
      static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 2 * kPage, kPage));
  ASSERT_NE(whole, nullptr);
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(whole[0], 0) << "new memory is zero-filled";
  std::strcpy(whole + 2 * kPage, "shared");
  EXPECT_STREQ(tail, "shared");
  tail[10] = 'x';
  EXPECT_EQ(whole[2 * kPage + 10], 'x');

  auto* copy = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_COPY, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  // The write goes to a private copy of the page, so the shared page still begins with the "s" of
  // "shared".
  copy[2 * kPage] = 'S';
  EXPECT_EQ(whole[2 * kPage], 's') << "a copy-on-write view keeps its writes";

  EXPECT_TRUE(CloseHandle(mapping));
  whole[0] = 1;  // views outlive the handle
  EXPECT_TRUE(UnmapViewOfFile(whole));
  EXPECT_TRUE(UnmapViewOfFile(tail));
  EXPECT_TRUE(UnmapViewOfFile(copy));
  // The view is already gone, so its old address must be refused and not unmapped twice.
  EXPECT_FALSE(UnmapViewOfFile(whole));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
}

TEST(FileMapping, BadRequestsAreRefused) {
  // One read-only page is enough for each row below to break a single rule. An offset of kPage is
  // on the grid but exactly at the end, and kPage + 1 is one byte too long.
  HANDLE readOnly = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, kPage, nullptr);
  ASSERT_NE(readOnly, nullptr);
  const struct {
    const char* what;
    DWORD access, offset;
    SIZE_T bytes;
    DWORD error;
  } views[] = {
      {"write view of read-only memory", FILE_MAP_WRITE, 0, 0, ERROR_ACCESS_DENIED},
      {"no access asked", 0, 0, 0, ERROR_INVALID_PARAMETER},
      {"offset off the page grid", FILE_MAP_READ, 100, 0, ERROR_MAPPED_ALIGNMENT},
      {"offset past the end", FILE_MAP_READ, kPage, 0, ERROR_INVALID_PARAMETER},
      {"longer than the mapping", FILE_MAP_READ, 0, kPage + 1, ERROR_INVALID_PARAMETER},
  };
  for (const auto& v : views) {
    SetLastError(0);
    EXPECT_EQ(MapViewOfFile(readOnly, v.access, 0, v.offset, v.bytes), nullptr) << v.what;
    EXPECT_EQ(GetLastError(), v.error) << v.what;
  }
  // A proper request still works, so the refusals came from the requests and not from the mapping.
  void* view = MapViewOfFile(readOnly, FILE_MAP_READ, 0, 0, 0);
  EXPECT_NE(view, nullptr);
  UnmapViewOfFile(view);
  CloseHandle(readOnly);

  // INVALID_HANDLE_VALUE means memory, but a null handle is simply a bad handle and must not be
  // taken for the same wish.
  const struct {
    const char* what;
    HANDLE file;
    DWORD protect, size;
    DWORD error;
  } mappings[] = {
      {"memory of no size", INVALID_HANDLE_VALUE, PAGE_READWRITE, 0, ERROR_INVALID_PARAMETER},
      {"no access", INVALID_HANDLE_VALUE, PAGE_NOACCESS, kPage, ERROR_INVALID_PARAMETER},
      {"unknown protection", INVALID_HANDLE_VALUE, 0x1234, kPage, ERROR_INVALID_PARAMETER},
      {"not a file", nullptr, PAGE_READWRITE, kPage, ERROR_INVALID_HANDLE},
  };
  for (const auto& m : mappings) {
    SetLastError(0);
    EXPECT_EQ(CreateFileMapping(m.file, nullptr, m.protect, 0, m.size, nullptr), nullptr) << m.what;
    EXPECT_EQ(GetLastError(), m.error) << m.what;
  }
  // No view lies at this address, so there is nothing to flush.
  EXPECT_FALSE(FlushViewOfFile(reinterpret_cast<void*>(uintptr_t{0x1000}), 0));
}

TEST(FileMapping, FileMappingLengthensTheFileAndWritesThrough) {
  ScratchFile file(520, 'h');
  // The mapping asks for 520 + 532 = 1052 bytes of a 520-byte file. Creating it must lengthen the
  // file at once, before any view exists.
  HANDLE mapping = CreateFileMapping(file.Handle(), nullptr, PAGE_READWRITE, 0, 520 + 532, nullptr);
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(file.Length(), 520 + 532) << "the added slot is part of the file";
  auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  // Byte 519 is the last of the old content, and byte 520 the first of the added, zero-filled
  // part.
  EXPECT_EQ(view[519], 'h');
  EXPECT_EQ(view[520], 0);
  std::memcpy(view + 520, "record", 6);
  // The flushed range starts inside a page, so callers need not round the address themselves.
  EXPECT_TRUE(FlushViewOfFile(view + 520, 6));
  EXPECT_EQ(file.Read(520, 6), "record");
  EXPECT_TRUE(UnmapViewOfFile(view));
  EXPECT_TRUE(CloseHandle(mapping));

  // Size 0 now takes in all 1052 bytes, so the record at 520 is inside the new view although the
  // first mapping is closed.
  HANDLE whole = CreateFileMapping(file.Handle(), nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(whole, nullptr) << "size 0: the file's length";
  auto* readView = static_cast<const char*>(MapViewOfFile(whole, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(readView, nullptr);
  EXPECT_EQ(std::string(readView + 520, 6), "record");
  UnmapViewOfFile(readView);
  CloseHandle(whole);
}

TEST(FileMapping, FilesThatCannotBackTheMappingAreRefused) {
  // Size 0 means the file's own length, and an empty file leaves nothing to map.
  ScratchFile empty(0, 0);
  EXPECT_EQ(CreateFileMapping(empty.Handle(), nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));

  // The file has 100 bytes, so asking for 200 means growing it. That needs write access even when
  // the pages are to be read-only.
  ScratchFile readOnly(100, 'r', O_RDONLY);
  EXPECT_EQ(CreateFileMapping(readOnly.Handle(), nullptr, PAGE_READONLY, 0, 200, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << "cannot grow without writing";
  EXPECT_EQ(CreateFileMapping(readOnly.Handle(), nullptr, PAGE_READWRITE, 0, 200, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(readOnly.Length(), 100);

  // Without growth the creation succeeds even for PAGE_READWRITE on a file opened for reading; the
  // missing access counts only when a view asks to write.
  HANDLE mapping = CreateFileMapping(readOnly.Handle(), nullptr, PAGE_READWRITE, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0), nullptr) << "the file is open for reading only";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(mapping);

  // Names are refused for mappings of files; the named mappings in the tests below are all memory.
  EXPECT_EQ(CreateFileMapping(readOnly.Handle(), nullptr, PAGE_READONLY, 0, 0, "named file"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

TEST(FileMapping, ViewAtAChosenAddress) {
  HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kPage, nullptr);
  // Mapping a page and releasing it finds an address that is free in this process. Nothing that
  // maps memory may come between this and the view, or the place could be taken.
  void* free = mmap(nullptr, kPage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  munmap(free, kPage);
  void* view = MapViewOfFileEx(mapping, FILE_MAP_WRITE, 0, 0, 0, free);
  EXPECT_EQ(view, free);
  // The second request must fail and leave the first view alone; it may neither replace it nor
  // settle for another address.
  EXPECT_EQ(MapViewOfFileEx(mapping, FILE_MAP_WRITE, 0, 0, 0, free), nullptr) << "the place is taken";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
  UnmapViewOfFile(view);
  CloseHandle(mapping);
}

TEST(NamedFileMapping, SameNameSameMemoryUntilTheLastHolderGoes) {
  const std::string name = UniqueName("mapping-local");
  HANDLE first = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, name.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  auto* view = static_cast<uint32_t*>(MapViewOfFile(first, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 4));
  ASSERT_NE(view, nullptr);
  *view = 0x12345678;

  HANDLE second = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, name.c_str());
  // Creating an existing name still returns a handle, so only the last error tells the first
  // creator from later ones.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  HANDLE opened = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(ReadWord(opened), 0x12345678u);
  for (HANDLE h : {first, second, opened}) CloseHandle(h);

  // All three handles are closed, so the name can be opened only because the view is still mapped.
  HANDLE byView = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
  EXPECT_NE(byView, nullptr) << "the view still holds it";
  CloseHandle(byView);
  UnmapViewOfFile(view);
  EXPECT_EQ(OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(NamedFileMapping, SharedWithAnotherProcessAndGoneWithItsLastHolder) {
  const std::string name = UniqueName("mapping-shared");
  ForkedChild child([&](ForkedChild&) {
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, name.c_str());
    // Success as last error proves that the child made the mapping and did not join one that
    // existed before.
    if (!mapping || GetLastError() != ERROR_SUCCESS) return 'n';
    auto* view = static_cast<uint32_t*>(MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 4));
    if (!view || *view != 0) return 'n';
    *view = 0xCAFEF00D;
    // With the view gone, the open handle alone has to keep the mapping available to the parent.
    UnmapViewOfFile(view);
    return 'y';  // the handle stays open until the child is killed
  });
  ASSERT_EQ(child.Report(), 'y');

  HANDLE opened = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(ReadWord(opened), 0xCAFEF00Du);
  HANDLE created = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, name.c_str());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CloseHandle(created);

  // The child gets no chance to close its handle, so from here on opened is the last holder. The
  // value must survive the child and disappear when opened is closed.
  child.Kill();
  EXPECT_EQ(ReadWord(opened), 0xCAFEF00Du) << "this process still holds it";
  CloseHandle(opened);
  EXPECT_EQ(OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()), nullptr)
      << "gone with the last holder";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  // The last error and the zero content together show a new mapping and not the old one found
  // again.
  HANDLE fresh = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, name.c_str());
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(ReadWord(fresh), 0u) << "a new mapping starts zero-filled";
  CloseHandle(fresh);
}

TEST(NamedFileMapping, CrashedHolderLeavesNothingBehind) {
  const std::string name = UniqueName("mapping-crashed");
  ForkedChild child([&](ForkedChild&) {
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, name.c_str());
    // Both handle and view are still open when the child is killed, and the parent holds nothing,
    // so the name has to go without any cleanup by its owner.
    auto* view = mapping ? static_cast<uint32_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 4)) : nullptr;
    if (!view) return 'n';
    *view = 7;
    return 'y';
  });
  ASSERT_EQ(child.Report(), 'y');
  child.Kill();
  EXPECT_EQ(OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()), nullptr);
  HANDLE fresh = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, name.c_str());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(ReadWord(fresh), 0u);
  CloseHandle(fresh);
}

namespace {

// Fills the disk of `folder` to its last block.
void FillDisk(const std::string& folder) {
  const int fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const std::string block(65536, 'x');
  // A write that fits only in part still returns a positive count, so the loop runs on until
  // nothing more goes in.
  while (write(fd, block.data(), block.size()) > 0) {
  }
  (void)!write(fd, "x", 1);
  close(fd);
}

}  // namespace

// A disk without room for a mapping's pages fails the mapping in words: without the room taken
// first, the first write through a view would end the process with SIGBUS.
TEST(FileMapping, AFullDiskFailsTheMappingNotAWriteThroughIt) {
  pictavo::test::SmallDisk disk(512);
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  const std::string path = disk.Path() + "/index";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // Written while there is room, so that the file has content whose length can be checked after
  // the failure.
  ASSERT_EQ(write(fd, "head", 4), 4);
  FillDisk(disk.Path());
  // The descriptor now belongs to the file object, so the test closes the handle and not fd.
  HANDLE file = pictavo::kernel::InsertHandle(std::make_shared<pictavo::kernel::FileObject>(fd));
  SetLastError(0);
  EXPECT_EQ(CreateFileMapping(file, nullptr, PAGE_READWRITE, 0, 64 * kPage, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  // Taking room for 64 pages fails, and the file must not be left longer than its 4 bytes.
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 4) << "the file keeps its length";
  CloseHandle(file);
}

// The single-instance mapping's kind: a named mapping in a runtime folder on a full disk. Run in a
// process of its own (the runtime folder is read once a process).
TEST(NamedFileMapping, AFullRuntimeFolderFailsTheMappingAndLeavesNoFile) {
  pictavo::test::SmallDisk disk(512);
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  const pictavo::test::ChildResult child =
      pictavo::test::RunTestInChild("NamedFileMappingChild.OnAFullDisk",
                                    {{"XDG_RUNTIME_DIR", disk.Path()}, {"PICTAVO_TEST_FULL_RUNTIME", "1"}});
  EXPECT_EQ(child.status, 0) << child.output;
  // A skipped test also ends with status 0, so the output has to show that one test really passed.
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
  // rfind with position 0 matches only at the start of a name, so any file beginning with
  // "mapping-" fails the check. Other files may stay.
  for (const auto& entry : fs::directory_iterator(disk.Path() + "/pictavo"))
    EXPECT_EQ(entry.path().filename().string().rfind("mapping-", 0), std::string::npos) << entry.path();
}

TEST(NamedFileMappingChild, OnAFullDisk) {
  // The body fills whatever disk XDG_RUNTIME_DIR lies on, so it runs only when the parent test has
  // set the variable and pointed that folder at the small disk.
  if (std::getenv("PICTAVO_TEST_FULL_RUNTIME") == nullptr) GTEST_SKIP() << "run by its parent test";
  // The runtime folder is made while there is room; then the disk fills.
  HANDLE mutex = CreateMutex(nullptr, FALSE, "full-disk-mutex");
  ASSERT_NE(mutex, nullptr);
  FillDisk(std::getenv("XDG_RUNTIME_DIR"));
  SetLastError(0);
  HANDLE mapping =
      CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, "full-disk-mapping");
  EXPECT_EQ(mapping, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  // The failed creation must not leave its name behind for others to open.
  EXPECT_EQ(OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, "full-disk-mapping"), nullptr);
  CloseHandle(mutex);
}
