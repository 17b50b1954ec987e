/*
 * Takes over libjpeg's block-array calls so that a decode's coefficients live in memory or in a
 * window over a scratch file. Install swaps the memory manager's function pointers, after which
 * libjpeg itself drives the rest: Request records each array's shape, Realize chooses memory or
 * file for all of them together, and Access hands out rows. Access calls MoveWindow when the rows
 * asked for lie outside the window, and MoveWindow calls Transfer to write changed rows out and
 * read others in. Decodes share one mutex-guarded byte count, given back on destruction.
 */
#include "modules/image/JpegCoefficients.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <jerror.h>

namespace pictavo::image {
namespace {

constexpr size_t kProcessBudget = size_t{32} << 20;
// Rows of a spilled array kept in memory: a pass over the picture moves through the file in
// steps of this size.
constexpr size_t kWindowBytes = size_t{2} << 20;

// An unnamed scratch file in the temporary folder: nothing is left behind whatever happens.
int OpenScratchFile() {
  const char* folder = std::getenv("TMPDIR");
  if (folder == nullptr || *folder == '\0') folder = "/tmp";
  // Not every file system supports O_TMPFILE. The fallback creates a named file and unlinks it at
  // once; its space lives on until the descriptor is closed.
  int fd = open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = std::string(folder) + "/pictavo-jpeg-XXXXXX";
  fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) unlink(name.c_str());
  return fd;
}

}  // namespace

bool CoefficientBudget::TryTake(size_t bytes) {
  std::lock_guard guard(m_lock);
  // Subtracting from the limit avoids overflow in held + bytes, and the first test keeps that
  // subtraction from wrapping. With a limit of 32 and 20 held, 12 fits and 13 does not.
  if (bytes > m_limit || m_held > m_limit - bytes) return false;
  m_held += bytes;
  return true;
}

void CoefficientBudget::Give(size_t bytes) {
  std::lock_guard guard(m_lock);
  m_held -= std::min(bytes, m_held);
}

size_t CoefficientBudget::Held() const {
  std::lock_guard guard(m_lock);
  return m_held;
}

void CoefficientBudget::SetLimit(size_t limit) {
  std::lock_guard guard(m_lock);
  m_limit = limit;
}

int CoefficientBudget::Spills() const {
  std::lock_guard guard(m_lock);
  return m_spills;
}

void CoefficientBudget::CountSpill() {
  std::lock_guard guard(m_lock);
  ++m_spills;
}

CoefficientBudget& ProcessCoefficientBudget() {
  static CoefficientBudget budget(kProcessBudget);
  return budget;
}

CoefficientStore::~CoefficientStore() {
  if (m_file >= 0) close(m_file);
  // Zero when the arrays spilled or when memory was used without a grant, so only bytes really
  // taken go back.
  m_budget->Give(m_taken);
}

void CoefficientStore::Install(jpeg_decompress_struct& cinfo) {
  m_arrays.reserve(MAX_COMPONENTS);  // libjpeg asks for one array per component
  cinfo.client_data = this;
  // Saved before it is replaced, since Realize must still call it for libjpeg's sample arrays.
  m_realizeOthers = cinfo.mem->realize_virt_arrays;
  cinfo.mem->request_virt_barray = Request;
  cinfo.mem->realize_virt_arrays = Realize;
  cinfo.mem->access_virt_barray = Access;
}

jvirt_barray_ptr CoefficientStore::Request(j_common_ptr cinfo, int pool, boolean preZero,
                                           JDIMENSION blocksPerRow, JDIMENSION rows, JDIMENSION maxAccess) {
  if (pool != JPOOL_IMAGE) ERREXIT1(cinfo, JERR_BAD_POOL_ID, pool);
  auto* store = static_cast<CoefficientStore*>(cinfo->client_data);
  // Room was made in Install: nothing here may throw through libjpeg.
  if (store->m_arrays.size() == store->m_arrays.capacity()) ERREXIT(cinfo, JERR_VIRTUAL_BUG);
  // The nothrow form returns null instead of throwing, so failure leaves through libjpeg's error
  // exit.
  store->m_arrays.emplace_back(new (std::nothrow) Array);
  Array* array = store->m_arrays.back().get();
  if (array == nullptr) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 10);
  array->blocksPerRow = blocksPerRow;
  array->rows = rows;
  array->maxAccess = std::max<JDIMENSION>(1, maxAccess);
  array->preZero = preZero != FALSE;
  // libjpeg treats the pointer as opaque; it is only ever handed back to Access.
  return reinterpret_cast<jvirt_barray_ptr>(array);
}

void CoefficientStore::Realize(j_common_ptr cinfo) {
  auto* store = static_cast<CoefficientStore*>(cinfo->client_data);
  store->m_realizeOthers(cinfo);
  size_t total = 0;
  // Arrays that already have blocks are skipped here and below, so a repeated call counts and
  // allocates only new ones.
  for (const auto& array : store->m_arrays)
    if (array->blocks == nullptr) total += array->Bytes();
  if (total == 0) return;
  bool inMemory = store->m_budget->TryTake(total);
  if (inMemory) {
    store->m_taken += total;
  } else {
    store->m_file = OpenScratchFile();
    // No scratch file: decoded in memory as ever, rather than not at all.
    inMemory = store->m_file < 0;
    if (!inMemory) store->m_budget->CountSpill();
  }
  off_t offset = 0;
  for (const auto& array : store->m_arrays) {
    if (array->blocks != nullptr || array->rows == 0 || array->blocksPerRow == 0) continue;
    // At least maxAccess rows, so one request always fits the window. A row of 750 blocks of 128
    // bytes takes 96000 bytes, giving 21 rows in 2 MB. Empty arrays were skipped above, which
    // keeps the divisor above zero.
    const size_t windowRows = std::max<size_t>(array->maxAccess, kWindowBytes / array->RowBytes());
    array->rowsInMemory =
        inMemory ? array->rows : static_cast<JDIMENSION>(std::min<size_t>(array->rows, windowRows));
    // Arrays lie end to end in the one file, each at the sum of the sizes before it.
    array->fileOffset = offset;
    offset += static_cast<off_t>(array->Bytes());
    const size_t count = static_cast<size_t>(array->rowsInMemory) * array->blocksPerRow;
    // The blocks start uninitialised; Access zeroes rows before their first use.
    array->blocks.reset(new (std::nothrow) JBLOCK[count]);
    if (array->blocks == nullptr) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 12);
    array->rowPointers.reset(new (std::nothrow) JBLOCKROW[array->rowsInMemory]);
    if (array->rowPointers == nullptr) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 13);
    for (JDIMENSION r = 0; r < array->rowsInMemory; ++r)
      array->rowPointers[r] = array->blocks.get() + static_cast<size_t>(r) * array->blocksPerRow;
  }
}

void CoefficientStore::Transfer(j_common_ptr cinfo, Array& array, bool write) {
  // Only the rows defined so far exist in the file.
  const long rows = std::min({static_cast<long>(array.rowsInMemory),
                              static_cast<long>(array.firstUndefined) - static_cast<long>(array.windowStart),
                              static_cast<long>(array.rows) - static_cast<long>(array.windowStart)});
  if (rows <= 0) return;
  auto* bytes = reinterpret_cast<char*>(array.blocks.get());
  size_t left = static_cast<size_t>(rows) * array.RowBytes();
  off_t at = array.fileOffset + static_cast<off_t>(array.windowStart) * static_cast<off_t>(array.RowBytes());
  // A call may move fewer bytes than asked, so the loop goes on from where it stopped. Zero bytes
  // counts as failure, or the loop would not end.
  while (left > 0) {
    const ssize_t done = write ? pwrite(m_file, bytes, left, at) : pread(m_file, bytes, left, at);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) ERREXIT(cinfo, write ? JERR_TFILE_WRITE : JERR_TFILE_READ);
    bytes += done;
    at += done;
    left -= static_cast<size_t>(done);
  }
}

void CoefficientStore::MoveWindow(j_common_ptr cinfo, Array& array, JDIMENSION startRow, JDIMENSION endRow) {
  if (array.dirty) {
    // Must come before windowStart changes, because Transfer works out the file position from it.
    Transfer(cinfo, array, true);
    array.dirty = false;
  }
  // Forward passes load from the row asked for; a step back puts the rows asked for at the
  // window's end.
  if (startRow > array.windowStart)
    array.windowStart = startRow;
  else
    array.windowStart = endRow > array.rowsInMemory ? endRow - array.rowsInMemory : 0;
  Transfer(cinfo, array, false);
}

JBLOCKARRAY CoefficientStore::Access(j_common_ptr cinfo, jvirt_barray_ptr handle, JDIMENSION startRow,
                                     JDIMENSION rows, boolean writable) {
  auto* store = static_cast<CoefficientStore*>(cinfo->client_data);
  auto& array = *reinterpret_cast<Array*>(handle);
  const JDIMENSION endRow = startRow + rows;
  if (endRow > array.rows || rows > array.maxAccess || array.blocks == nullptr)
    ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
  // Never true for an array held whole: its window starts at 0 and covers every row, so the file
  // is not touched.
  if (startRow < array.windowStart || endRow > array.windowStart + array.rowsInMemory)
    store->MoveWindow(cinfo, array, startRow, endRow);
  // Some requested rows have not been written yet. If firstUndefined is 2 and a reader asks for
  // rows 1 to 3, row 1 is kept and rows 2 and 3 are zeroed. A reader leaves firstUndefined alone,
  // so such rows are zeroed again on each read; their slots may hold leftovers from an earlier
  // window position.
  if (array.firstUndefined < endRow) {
    JDIMENSION undefined = array.firstUndefined;
    if (undefined < startRow) {
      if (writable) ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);  // a writer skipped rows
      undefined = startRow;
    }
    if (writable) array.firstUndefined = endRow;
    if (!array.preZero && !writable) ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
    if (array.preZero)
      for (JDIMENSION r = undefined; r < endRow; ++r)
        std::memset(array.rowPointers[r - array.windowStart], 0, array.RowBytes());
  }
  // Set before the caller fills the rows; they reach the file when the window next moves.
  if (writable) array.dirty = true;
  return array.rowPointers.get() + (startRow - array.windowStart);
}

}  // namespace pictavo::image
