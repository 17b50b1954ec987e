// The kernel's record for sched_setattr and sched_getattr (its first, 56-byte version), which not
// every C library declares.
#pragma once

#include <cstdint>

namespace pictavo::kernel {

struct SchedAttr {
  uint32_t size;
  uint32_t policy;
  uint64_t flags;
  int32_t nice;
  uint32_t priority;
  uint64_t runtime;  // the normal and batch classes: the thread's time slice in ns (newer kernels)
  uint64_t deadline;
  uint64_t period;
  uint32_t utilMin;
  uint32_t utilMax;
};
static_assert(sizeof(SchedAttr) == 56);

}  // namespace pictavo::kernel
