#include "platform/kernel/ProcessHeap.h"

#include <malloc.h>

#include <atomic>

namespace pictavo::kernel {

namespace {
std::atomic<bool> g_mappedApart{false};
}  // namespace

void MapLargeBlocksApart() {
  // A fixed threshold also turns glibc's dynamic one off.
  if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockBytes)) != 0) g_mappedApart = true;
}

bool LargeBlocksMappedApart() {
  return g_mappedApart;
}

void GiveBackFreePages() {
  malloc_trim(0);
}

}  // namespace pictavo::kernel
