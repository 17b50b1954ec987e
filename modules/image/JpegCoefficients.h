// Where a multi-scan JPEG's coefficients wait for its last scan. A progressive file cannot be
// decoded row by row: libjpeg keeps every coefficient of the whole picture until the last scan,
// about 2 bytes a sample at full size whatever the output scale (144 MB for a 6000 x 4000 photo
// with full-resolution colour). Decodes hold them in memory while a process-wide budget allows;
// one that does not fit keeps them in a scratch file with a window of rows in memory, and never
// waits for another decode.
#pragma once

#include <sys/types.h>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include <jpeglib.h>

namespace pictavo::image {

// Bytes of coefficients the decodes of a process may hold in memory at once.
class CoefficientBudget {
 public:
  explicit CoefficientBudget(size_t limit) : m_limit(limit) {}
  // Takes `bytes` when they fit beside what others hold; false (nothing taken) otherwise.
  [[nodiscard]] bool TryTake(size_t bytes);
  void Give(size_t bytes);
  size_t Held() const;
  void SetLimit(size_t limit);
  // Decodes that kept their coefficients in a file since the start.
  int Spills() const;
  void CountSpill();

 private:
  mutable std::mutex m_lock;
  size_t m_limit;     // guarded by m_lock
  size_t m_held = 0;  // guarded by m_lock
  int m_spills = 0;   // guarded by m_lock
};

// 32 MB: a 1080p output holds about 210 MB of frames and pictures, and stays under 250 MB.
CoefficientBudget& ProcessCoefficientBudget();

// One decode's whole-picture coefficient arrays, in place of libjpeg's own: Install it right after
// jpeg_create_decompress; it lives until jpeg_destroy_decompress has run.
class CoefficientStore {
 public:
  explicit CoefficientStore(CoefficientBudget& budget = ProcessCoefficientBudget()) : m_budget(&budget) {}
  ~CoefficientStore();
  CoefficientStore(const CoefficientStore&) = delete;
  CoefficientStore& operator=(const CoefficientStore&) = delete;

  void Install(jpeg_decompress_struct& cinfo);
  bool Spilled() const { return m_file >= 0; }

  // A component's blocks: all rows in memory, or a window of them over the scratch file. Rows are
  // defined as the decoder first writes them, in order; rows read before that are zero.
  struct Array {
    JDIMENSION blocksPerRow = 0;
    JDIMENSION rows = 0;
    JDIMENSION maxAccess = 0;
    bool preZero = false;
    JDIMENSION rowsInMemory = 0;
    JDIMENSION windowStart = 0;  // the first row the window holds
    JDIMENSION firstUndefined = 0;
    bool dirty = false;
    off_t fileOffset = 0;
    std::unique_ptr<JBLOCK[]> blocks;
    std::unique_ptr<JBLOCKROW[]> rowPointers;

    size_t RowBytes() const { return static_cast<size_t>(blocksPerRow) * sizeof(JBLOCK); }
    size_t Bytes() const { return RowBytes() * rows; }
  };

 private:
  static jvirt_barray_ptr Request(j_common_ptr cinfo, int pool, boolean preZero, JDIMENSION blocksPerRow,
                                  JDIMENSION rows, JDIMENSION maxAccess);
  static void Realize(j_common_ptr cinfo);
  static JBLOCKARRAY Access(j_common_ptr cinfo, jvirt_barray_ptr array, JDIMENSION startRow, JDIMENSION rows,
                            boolean writable);
  void MoveWindow(j_common_ptr cinfo, Array& array, JDIMENSION startRow, JDIMENSION endRow);
  void Transfer(j_common_ptr cinfo, Array& array, bool write);

  CoefficientBudget* m_budget;
  size_t m_taken = 0;  // bytes held in memory under the budget
  int m_file = -1;     // the scratch file, when spilled
  std::vector<std::unique_ptr<Array>> m_arrays;
  void (*m_realizeOthers)(j_common_ptr) = nullptr;  // libjpeg's own, for its other arrays
};

}  // namespace pictavo::image
