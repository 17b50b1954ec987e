// What the console programs started for encoding find in their environment besides ours.
#pragma once

#include <string>

namespace pictavo::encoders {

// The GLIBC_TUNABLES entry ("NAME=value") a program is started with. glibc maps a large block
// afresh whenever it is the size of the last one freed, so an encoder that reads every frame into
// a new packet faults in each page of it, inside read() and holding the frame pipe's lock, which
// our frame writer then waits on. Fixed thresholds keep such blocks in the heap. `inherited` is
// this process's own setting (or null); its entries come last, so they win.
std::string MallocTunablesEntry(const char* inherited);

}  // namespace pictavo::encoders
