#include "modules/encoders/ChildEnvironment.h"

namespace pictavo::encoders {

std::string MallocTunablesEntry(const char* inherited) {
  // Blocks below 32 MB (the most glibc accepts; a 4K frame is 12 MB) come from the heap, and up
  // to twice that may stay free at its top before it is given back, as glibc's own moving
  // threshold would allow.
  std::string entry =
      "GLIBC_TUNABLES=glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=67108864";
  if (inherited && *inherited) entry.append(":").append(inherited);
  return entry;
}

}  // namespace pictavo::encoders
