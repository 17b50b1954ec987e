// How the process's heap treats large blocks.
#pragma once

#include <cstddef>

namespace pictavo::kernel {

// Blocks of this size and more are the large ones.
inline constexpr size_t kLargeBlockBytes = size_t{1} << 20;

// From here on every block of 1 MB or more (a picture, a frame) is mapped for itself and goes
// back to the system when freed. glibc otherwise raises its threshold to the size of the first
// such block freed and keeps later ones in its heaps: a video output that loads photo after
// photo on several threads then held some 150 MB more than it used. Call once at start-up.
void MapLargeBlocksApart();
// True once MapLargeBlocksApart was called: a large block is then, as a rule, new memory whose
// pages each come when first touched.
bool LargeBlocksMappedApart();
// Hands the heaps' free pages back to the system: after a large project was closed, its
// hundreds of thousands of small blocks leave pages glibc would otherwise keep. UI thread or any.
void GiveBackFreePages();

}  // namespace pictavo::kernel
