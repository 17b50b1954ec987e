/*
 * Provides file mappings on top of mmap. A mapping's descriptor is a duplicate of the caller's
 * file, an anonymous memory file, or a named file that other openers of the name share; the space
 * it needs is reserved before a handle is given out. Map checks the request against the mapping's
 * protection and size and records the view in a table by base address, where UnmapViewOfFile and
 * FlushViewOfFile look it up. Handles and views share ownership of the mapping, so it ends with
 * the last of them. The view table and the name table each have their own lock.
 */
#include "platform/kernel/FileMapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/FileObject.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/SyncObjectsNamed.h"

namespace pictavo::kernel {
namespace {

ULONGLONG PageSize() {
  static const auto size = static_cast<ULONGLONG>(sysconf(_SC_PAGESIZE));
  return size;
}

// The other protection tests rely on this one having passed, with SEC_COMMIT already removed.
bool IsKnownProtection(DWORD protect) {
  switch (protect) {
    case PAGE_READONLY:
    case PAGE_READWRITE:
    case PAGE_WRITECOPY:
    case PAGE_EXECUTE_READ:
    case PAGE_EXECUTE_READWRITE:
    case PAGE_EXECUTE_WRITECOPY:
      return true;
    default:
      return false;
  }
}
// The write-copy protections are left out: they permit private copies, but no writes that reach
// the file.
bool AllowsWrite(DWORD protect) {
  return protect == PAGE_READWRITE || protect == PAGE_EXECUTE_READWRITE;
}
bool AllowsExecute(DWORD protect) {
  // The execute protections are the numerically highest of the accepted ones, so one comparison
  // covers all three.
  return protect >= PAGE_EXECUTE_READ;
}

// Its fields are fixed at construction, so threads can read them without a lock.
class FileMapping final : public KernelObject {
 public:
  // `fd` belongs to the mapping, or to `named` when the mapping has a name.
  FileMapping(int fd, std::unique_ptr<NamedFile> named, ULONGLONG size, DWORD protect)
      : m_fd(fd), m_named(std::move(named)), m_size(size), m_protect(protect) {}
  ~FileMapping() override {
    // With a name, the NamedFile owns the descriptor; closing it here too would close it twice.
    if (!m_named) close(m_fd);
  }
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;

  int Fd() const { return m_fd; }
  ULONGLONG Size() const { return m_size; }
  DWORD Protection() const { return m_protect; }

 private:
  const int m_fd;
  const std::unique_ptr<NamedFile> m_named;
  const ULONGLONG m_size;
  const DWORD m_protect;
};

// A view keeps its mapping (and a named mapping's share) alive after the handle is closed.
struct View {
  std::shared_ptr<FileMapping> mapping;
  // The length as mapped, not rounded up to whole pages.
  size_t length;
};
// Ordered by address, so the view that contains an inner address can be found and not just one
// that starts there.
struct Views {
  std::mutex lock;
  std::map<uintptr_t, View> byBase;  // guarded by lock
};
Views& TheViews() {
  // Allocated once and not destroyed, so views can still be unmapped while static objects are
  // being torn down at exit.
  static Views* views = new Views;
  return *views;
}

// Weak pointers let a mapping end with its last handle or view; the name entry alone does not keep
// it alive.
struct NamedMappings {
  std::mutex lock;
  std::map<std::string, std::weak_ptr<FileMapping>> byName;  // guarded by lock
};
NamedMappings& Names() {
  static NamedMappings* names = new NamedMappings;
  return *names;
}

HANDLE Fail(DWORD error) {
  SetLastError(error);
  return nullptr;
}

// Gives the bytes [from, to) of the file their blocks now, so that a full disk fails here, in
// words, and not as a bus error at the first write through a view of a file with holes. A file
// system that cannot allocate ahead gets its zeros written. 0, or the errno value.
int ReserveSpace(int fd, ULONGLONG from, ULONGLONG to) {
  if (to <= from) return 0;
  int error = 0;
  do {
    error = ::fallocate(fd, 0, static_cast<off_t>(from), static_cast<off_t>(to - from)) == 0 ? 0 : errno;
  } while (error == EINTR);
  // Only a missing ability to allocate ahead goes on to writing zeros; a full disk or another
  // error is returned as it is.
  if (error != EOPNOTSUPP && error != ENOSYS) return error;
  static const char kZeros[65536] = {};
  // From 0 to 100000 this writes 65536 and then 34464 bytes. A partial write just moves the start
  // of the next one.
  for (ULONGLONG at = from; at < to;) {
    const size_t chunk = static_cast<size_t>(std::min<ULONGLONG>(sizeof kZeros, to - at));
    const ssize_t written = ::pwrite(fd, kZeros, chunk, static_cast<off_t>(at));
    if (written < 0 && errno == EINTR) continue;
    // A write that takes nothing would repeat forever, so it counts as a full disk.
    if (written <= 0) return written < 0 ? errno : ENOSPC;
    at += static_cast<ULONGLONG>(written);
  }
  return 0;
}

DWORD ReserveError(int error) {
  // EFBIG and EINVAL mean here that the size asked for is too large.
  return error == EFBIG || error == EINVAL ? ERROR_NOT_ENOUGH_MEMORY : ErrorFromErrno(error);
}

HANDLE Publish(const std::shared_ptr<FileMapping>& mapping, DWORD error) {
  HANDLE handle = InsertHandle(mapping);
  // Set after the insertion, so that ERROR_ALREADY_EXISTS reaches the caller.
  SetLastError(error);
  return handle;
}

HANDLE CreateForFile(HANDLE file, DWORD protect, ULONGLONG size) {
  auto object = FindObjectAs<FileObject>(file);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  struct stat st {};
  if (fstat(object->Fd(), &st) != 0) return Fail(ErrorFromErrno(errno));
  const auto length = static_cast<ULONGLONG>(st.st_size);
  // Size 0 means the whole file as it is now; an empty file has nothing to map. A size below the
  // file's length maps just the beginning.
  if (size == 0) {
    if (length == 0) return Fail(ERROR_FILE_INVALID);
    size = length;
  } else if (size > length) {
    // A larger size lengthens the file, which needs a writable protection: for a file of 5000
    // bytes and size 8000, bytes 5000 to 7999 are added.
    if (!AllowsWrite(protect)) return Fail(ERROR_ACCESS_DENIED);
    if (const int error = ReserveSpace(object->Fd(), length, size); error != 0) {
      // What was added is given back: the file keeps its length.
      (void)!ftruncate(object->Fd(), static_cast<off_t>(length));
      // EBADF says that the file's handle was not opened for writing, which is a matter of access.
      return Fail(error == EBADF ? ERROR_ACCESS_DENIED : ReserveError(error));
    }
  }
  // The mapping keeps the file open after its handle is closed.
  const int fd = fcntl(object->Fd(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return Fail(ErrorFromErrno(errno));
  return Publish(std::make_shared<FileMapping>(fd, nullptr, size, protect), ERROR_SUCCESS);
}

HANDLE CreateUnnamed(DWORD protect, ULONGLONG size) {
  const int fd = memfd_create("pictavo-mapping", MFD_CLOEXEC);
  if (fd < 0) return Fail(ErrorFromErrno(errno));
  if (const int error = ReserveSpace(fd, 0, size); error != 0) {
    // No FileMapping owns the descriptor yet, so it has to be closed by hand.
    close(fd);
    return Fail(ReserveError(error));
  }
  return Publish(std::make_shared<FileMapping>(fd, nullptr, size, protect), ERROR_SUCCESS);
}

std::shared_ptr<FileMapping> FromNamedFile(std::unique_ptr<NamedFile> file, DWORD protect) {
  struct stat st {};
  if (fstat(file->Fd(), &st) != 0 || st.st_size == 0) {
    // A creator failed before giving it a size: there is nothing to map.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  // Read before the call below, since the arguments may be evaluated in any order and file is
  // empty once moved from.
  const int fd = file->Fd();
  return std::make_shared<FileMapping>(fd, std::move(file), static_cast<ULONGLONG>(st.st_size), protect);
}

HANDLE CreateNamed(DWORD protect, ULONGLONG size, const std::string& name) {
  auto& names = Names();
  // Held to the end, so threads of this process that create the same name at once end up with one
  // mapping.
  std::lock_guard lock(names.lock);
  std::erase_if(names.byName, [](const auto& entry) { return entry.second.expired(); });
  // A live mapping is returned as it is; the size and protection passed in are not applied. The
  // lookup also adds an empty entry for a new name, which a later sweep removes if creation fails.
  if (auto existing = names.byName[name].lock()) return Publish(existing, ERROR_ALREADY_EXISTS);
  // Cutting the file to 0 first drops any old contents, so the reserved bytes all read as zero.
  auto startFresh = [size](int fd) {
    if (ftruncate(fd, 0) != 0) {
      FailWithErrno();
      return false;
    }
    if (const int error = ReserveSpace(fd, 0, size); error != 0) {
      // Left empty: a holder that finds it so has nothing to map, and the name goes with us.
      (void)!ftruncate(fd, 0);
      SetLastError(ReserveError(error));
      return false;
    }
    return true;
  };
  auto joined = NamedFile::Open("mapping", name, NamedFile::Join::CreateOrOpen, startFresh);
  if (!joined.file) return nullptr;
  // The size comes from the file and not from the request, so joining an existing name gives the
  // size its creator chose.
  auto mapping = FromNamedFile(std::move(joined.file), protect);
  if (!mapping) return nullptr;
  names.byName[name] = mapping;
  return Publish(mapping, joined.existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
}

LPVOID Map(HANDLE handle, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes, LPVOID base) {
  auto mapping = FindObjectAs<FileMapping>(handle);
  if (!mapping) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const bool write = (access & FILE_MAP_WRITE) != 0;
  // When both write and copy are asked for, write wins and the view is shared.
  const bool copy = (access & FILE_MAP_COPY) != 0 && !write;
  const bool execute = (access & FILE_MAP_EXECUTE) != 0;
  if (!(access & (FILE_MAP_READ | FILE_MAP_WRITE | FILE_MAP_COPY))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A copy view needs no writable protection, because its changes stay private to the view.
  if ((write && !AllowsWrite(mapping->Protection())) || (execute && !AllowsExecute(mapping->Protection()))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const ULONGLONG offset = (static_cast<ULONGLONG>(offsetHigh) << 32) | offsetLow;
  // With pages of 4096 bytes, offset 8192 passes and 6144 does not. A null base passes and leaves
  // the address to the system.
  if (offset % PageSize() != 0 || reinterpret_cast<uintptr_t>(base) % PageSize() != 0) {
    SetLastError(ERROR_MAPPED_ALIGNMENT);
    return nullptr;
  }
  // The offset is tested first so that the subtraction cannot wrap; adding offset and bytes
  // instead could overflow for huge values.
  if (offset >= mapping->Size() || bytes > mapping->Size() - offset) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const size_t length = bytes ? bytes : static_cast<size_t>(mapping->Size() - offset);
  // Reading is part of every view, even when only write access was asked for.
  const int protection = PROT_READ | (write || copy ? PROT_WRITE : 0) | (execute ? PROT_EXEC : 0);
  // A requested address that is already in use makes the call fail with EEXIST, where plain
  // MAP_FIXED would replace what is mapped there.
  const int flags = (copy ? MAP_PRIVATE : MAP_SHARED) | (base ? MAP_FIXED_NOREPLACE : 0);
  void* view = mmap(base, length, protection, flags, mapping->Fd(), static_cast<off_t>(offset));
  if (view == MAP_FAILED) {
    SetLastError(errno == EEXIST ? ERROR_INVALID_ADDRESS : ErrorFromErrno(errno));
    return nullptr;
  }
  // Kernels that do not know MAP_FIXED_NOREPLACE treat the address as a hint and may place the
  // view elsewhere; that is undone here.
  if (base && view != base) {
    munmap(view, length);
    SetLastError(ERROR_INVALID_ADDRESS);
    return nullptr;
  }
  auto& views = TheViews();
  std::lock_guard lock(views.lock);
  views.byBase[reinterpret_cast<uintptr_t>(view)] = View{std::move(mapping), length};
  return view;
}

}  // namespace
}  // namespace pictavo::kernel

namespace kernel = pictavo::kernel;

HANDLE CreateFileMapping(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                         DWORD maximumSizeLow, LPCSTR name) {
  const DWORD protection = protect & ~SEC_COMMIT;
  if (!kernel::IsKnownProtection(protection)) return kernel::Fail(ERROR_INVALID_PARAMETER);
  const ULONGLONG size = (static_cast<ULONGLONG>(maximumSizeHigh) << 32) | maximumSizeLow;
  const bool named = name && *name;
  if (file != INVALID_HANDLE_VALUE) {
    // Another process could not find this process's file by the name.
    if (named) return kernel::Fail(ERROR_NOT_SUPPORTED);
    return kernel::CreateForFile(file, protection, size);
  }
  // Without a file there is no length to fall back on, so the size must be given.
  if (size == 0) return kernel::Fail(ERROR_INVALID_PARAMETER);
  return named ? kernel::CreateNamed(protection, size, name) : kernel::CreateUnnamed(protection, size);
}

HANDLE OpenFileMapping(DWORD, BOOL, LPCSTR name) {
  if (!name || !*name) return kernel::Fail(ERROR_INVALID_PARAMETER);
  auto& names = kernel::Names();
  std::lock_guard lock(names.lock);
  auto it = names.byName.find(name);
  // An entry whose mapping has ended falls through to opening the named file again.
  if (it != names.byName.end()) {
    if (auto existing = it->second.lock()) return kernel::Publish(existing, ERROR_SUCCESS);
  }
  auto joined = kernel::NamedFile::Open("mapping", name, kernel::NamedFile::Join::OpenExisting, nullptr);
  if (!joined.file) return nullptr;
  // The access argument is ignored here: the mapping is read-write, and MapViewOfFile decides what
  // each view may do.
  auto mapping = kernel::FromNamedFile(std::move(joined.file), PAGE_READWRITE);
  if (!mapping) return nullptr;
  names.byName[name] = mapping;
  return kernel::Publish(mapping, ERROR_SUCCESS);
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
  return kernel::Map(mapping, access, offsetHigh, offsetLow, bytes, nullptr);
}

LPVOID MapViewOfFileEx(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes,
                       LPVOID baseAddress) {
  return kernel::Map(mapping, access, offsetHigh, offsetLow, bytes, baseAddress);
}

BOOL UnmapViewOfFile(LPCVOID baseAddress) {
  // Declared outside the block, so the mapping it may be the last to hold is destroyed after the
  // lock is released.
  kernel::View view{};
  {
    auto& views = kernel::TheViews();
    std::lock_guard lock(views.lock);
    // Only the exact base address is accepted, not one inside the view.
    auto it = views.byBase.find(reinterpret_cast<uintptr_t>(baseAddress));
    if (it == views.byBase.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    view = std::move(it->second);
    // The entry goes before the munmap: afterwards another thread could be given the same address,
    // and its new entry would be the one erased.
    views.byBase.erase(it);
  }
  munmap(const_cast<void*>(baseAddress), view.length);
  return TRUE;  // the mapping goes here when this was its last view and its handles are closed
}

BOOL FlushViewOfFile(LPCVOID address, SIZE_T bytes) {
  const auto at = reinterpret_cast<uintptr_t>(address);
  uintptr_t begin = 0;
  uintptr_t end = 0;
  {
    auto& views = kernel::TheViews();
    std::lock_guard lock(views.lock);
    // Finds the first view starting after the address; the one before it is the only one that can
    // contain it. With views at 0x10000 and 0x30000, address 0x30010 steps back to the second.
    auto it = views.byBase.upper_bound(at);
    if (it == views.byBase.begin()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    --it;
    const uintptr_t viewEnd = it->first + it->second.length;
    if (at >= viewEnd) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    // msync needs a start on a page boundary, so the range grows downwards: with 4096-byte pages,
    // 0x30010 becomes 0x30000.
    begin = at - at % kernel::PageSize();
    // Zero bytes, or more than the view has left, mean up to its end. Comparing with the remaining
    // length avoids an overflow in at + bytes.
    end = bytes == 0 || bytes > viewEnd - at ? viewEnd : at + bytes;
  }
  if (msync(reinterpret_cast<void*>(begin), end - begin, MS_SYNC) != 0) return pictavo::FailWithErrno();
  return TRUE;
}
