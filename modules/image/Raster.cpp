#include "modules/image/Raster.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/kernel/ProcessHeap.h"

namespace pictavo::image {

std::string CheckDimensions(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0) return "picture has no pixels";
  if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
    return "picture too large (" + std::to_string(width) + " x " + std::to_string(height) + ")";
  return {};
}

namespace {

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif

constexpr uintptr_t kHuge = uintptr_t{2} << 20;
constexpr uintptr_t kPage = 4096;

// A photo-sized picture faults its pages in one 4 KB page at a time otherwise: whole 2 MB pages
// take a 20 MB picture in ten faults instead of five thousand.
void AdviseHugePages(void* block, size_t bytes) {
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(kHuge - 1);
  if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

std::mutex g_warmLock;
size_t g_warmBytes = 0;     // guarded by g_warmLock
std::vector<Block> g_warm;  // guarded by g_warmLock

// A reserved block of exactly `bytes`, zeroed, or null.
Block TakeWarmBlock(size_t bytes) {
  std::lock_guard hold(g_warmLock);
  if (bytes != g_warmBytes || g_warm.empty()) return {};
  Block block = std::move(g_warm.back());
  g_warm.pop_back();
  return block;
}

}  // namespace

void ReserveWarmBlocks(size_t bytes, int count) {
  ReleaseWarmBlocks();
  std::vector<Block> made;
  for (int i = 0; i < count && bytes > 0; ++i) {
    void* block = nullptr;
    if (bytes >= kHuge ? ::posix_memalign(&block, kHuge, bytes) != 0
                       : (block = std::malloc(bytes)) == nullptr)
      break;
    made.emplace_back(static_cast<BYTE*>(block));
    AdviseHugePages(block, bytes);
    // Written rather than only mapped in: a hypervisor may map each page in again on its first write.
    std::memset(block, 0, bytes);
  }
  std::lock_guard hold(g_warmLock);
  g_warmBytes = bytes;
  g_warm = std::move(made);
}

void ReleaseWarmBlocks() {
  std::vector<Block> left;
  std::lock_guard hold(g_warmLock);
  left.swap(g_warm);
}

int WarmBlocksLeft() {
  std::lock_guard hold(g_warmLock);
  return static_cast<int>(g_warm.size());
}

Block AllocateForFilling(size_t bytes) {
  // With large blocks mapped apart, a block this size is as a rule new memory: mapped for itself,
  // or taken from the top of a heap, which gives such blocks back when they are freed.
  constexpr size_t kFresh = size_t{128} << 10;
  bytes = std::max<size_t>(bytes, 1);
  if (bytes < kFresh || !pictavo::kernel::LargeBlocksMappedApart()) {
    Block block(static_cast<BYTE*>(std::malloc(bytes)));
    if (block && bytes >= 2 * kHuge) AdviseHugePages(block.get(), bytes);
    return block;
  }
  // Every page of it is written. Started on a 2 MB boundary, each whole 2 MB of a block is a huge
  // page; and every page is taken in one call rather than one fault each, which is dear under a
  // hypervisor. Older kernels refuse the advice and fault as before.
  void* block = nullptr;
  if (bytes >= kHuge) {  // mapped for itself
    if (::posix_memalign(&block, kHuge, bytes) != 0) return {};
    AdviseHugePages(block, bytes);
  } else if ((block = std::malloc(bytes)) == nullptr) {
    return {};
  }
  const uintptr_t begin = reinterpret_cast<uintptr_t>(block) & ~(kPage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes + kPage - 1) & ~(kPage - 1);
  (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
  return Block(static_cast<BYTE*>(block));
}

bool Raster::Allocate(int width, int height, bool zero, std::string& error) {
  Reset();
  error = CheckDimensions(width, height);
  if (!error.empty()) return false;
  const size_t stride = StrideFor(width);
  const size_t bytes = sizeof(BITMAPINFOHEADER) + stride * static_cast<size_t>(height);
  Block dib = TakeWarmBlock(bytes);
  if (!dib) dib = zero ? Block(static_cast<BYTE*>(std::calloc(1, bytes))) : AllocateForFilling(bytes);
  if (!dib) {
    error = "out of memory";
    return false;
  }
  // A zeroed block is left to fault in as it is touched: a caller may leave much of it black.
  if (zero && bytes >= 2 * kHuge) AdviseHugePages(dib.get(), bytes);
  m_dib = std::move(dib);
  m_width = width;
  m_height = height;
  m_stride = stride;
  BITMAPINFOHEADER* h = Header();
  std::memset(h, 0, sizeof(*h));
  h->biSize = sizeof(BITMAPINFOHEADER);
  h->biWidth = width;
  h->biHeight = height;
  h->biPlanes = 1;
  h->biBitCount = 24;
  h->biCompression = BI_RGB;
  h->biSizeImage = static_cast<DWORD>(PixelBytes());
  // 96 dpi, the screen's resolution.
  h->biXPelsPerMeter = 3780;
  h->biYPelsPerMeter = 3780;
  if (!zero) ZeroPadding();
  return true;
}

bool Raster::AllocateAlpha(BYTE level) {
  if (!AllocateAlphaUninitialised()) return false;
  std::memset(m_alpha.get(), level, static_cast<size_t>(m_width) * m_height);
  return true;
}

bool Raster::AllocateAlphaUninitialised() {
  if (!m_dib) return false;
  Block alpha = AllocateForFilling(static_cast<size_t>(m_width) * m_height);
  if (!alpha) return false;
  m_alpha = std::move(alpha);
  return true;
}

void Raster::Reset() {
  m_dib.reset();
  m_alpha.reset();
  m_width = m_height = 0;
  m_stride = 0;
}

bool Raster::Clone(const Raster& other, bool pixels, bool alpha, std::string& error) {
  if (&other == this) return true;
  if (!other.IsValid()) {
    Reset();
    return true;
  }
  Raster copy;
  if (!copy.Allocate(other.m_width, other.m_height, !pixels, error)) return false;
  std::memcpy(copy.Dib(), other.Dib(), pixels ? other.DibBytes() : sizeof(BITMAPINFOHEADER));
  if (alpha && other.HasAlpha()) {
    if (!copy.AllocateAlphaUninitialised()) {
      error = "out of memory";
      return false;
    }
    std::memcpy(copy.Alpha(), other.Alpha(), static_cast<size_t>(other.m_width) * other.m_height);
  }
  *this = std::move(copy);
  return true;
}

void Raster::ZeroPadding() {
  const size_t used = static_cast<size_t>(m_width) * 3;
  if (used == m_stride) return;
  for (int y = 0; y < m_height; ++y) std::memset(Row(y) + used, 0, m_stride - used);
}

}  // namespace pictavo::image
