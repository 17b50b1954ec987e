// This process's resident peak, for the benches that report what a run costs in memory.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace pictavo::bench {

// This process's resident peak since the last ResetPeak (VmHWM), in kilobytes.
inline long PeakSinceReset() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Starts a new resident peak (the kernel's "5" of clear_refs), so every run's own peak shows.
inline void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace pictavo::bench
