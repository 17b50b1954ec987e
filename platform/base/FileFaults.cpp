/*
 * Keeps one countdown per step in a table guarded by a mutex, with an atomic flag in front so that
 * a check with nothing armed returns without locking.
 */
#include "platform/base/FileFaults.h"

#include <atomic>
#include <cerrno>
#include <mutex>

namespace pictavo::faults {

namespace {

struct Armed {
  int remaining = 0;  // calls until the failing one; 0 when disarmed
  int error = 0;
};

std::atomic<bool> g_armed{false};
std::mutex g_mutex;
Armed g_steps[static_cast<int>(FileStep::kCount)];

}  // namespace

void FailFileStep(FileStep step, int nth, int error) {
  std::lock_guard lock(g_mutex);
  g_steps[static_cast<int>(step)] = {nth > 0 ? nth : 1, error};
  g_armed.store(true, std::memory_order_release);
}

void ClearFileFaults() {
  std::lock_guard lock(g_mutex);
  for (Armed& armed : g_steps) armed = {};
  g_armed.store(false, std::memory_order_release);
}

bool FileStepFails(FileStep step) {
  if (!g_armed.load(std::memory_order_relaxed)) return false;
  std::lock_guard lock(g_mutex);
  Armed& armed = g_steps[static_cast<int>(step)];
  // Armed with nth = 3, remaining goes 3, 2, 1, 0: two calls pass, the third fails, and the 0 left
  // behind disarms the step.
  if (armed.remaining == 0 || --armed.remaining > 0) return false;
  errno = armed.error;
  return true;
}

}  // namespace pictavo::faults
