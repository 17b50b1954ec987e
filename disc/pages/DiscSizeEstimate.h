// The disc size the main window estimates for its status bar: the encode dialog shows it as
// "Disc size" and the burn page's disk-space test reads it (g_nEstimatedDiscSizeMB).
#pragma once

#include <cstdint>
#include <vector>

class CDVDProject;

namespace disc_size {

struct AlbumStream {
  int64_t seconds = 0;       // what the album plays: slides, title and credits, or its clips
  int64_t encodedBytes = 0;  // its program stream when the job would take it as it is, else 0
  int64_t stillSeconds = 0;  // of `seconds`, those that show a photo standing still
};

struct DiscContent {
  int outputType = 0;  // CDVDProject::GetEmOutputType
  std::vector<AlbumStream> albums;
  int64_t menuFrames = 0;  // the DVD menu's pages, all of them, when the menu is on
  bool pal = true;
  uint64_t fileBytes = 0;  // originals and extra files copied beside the video
  bool excellent = false;  // "Excellent quality": a still photo takes more
};

// Bytes the disc takes: up-to-date streams as they are, the others at the encoders' rates
// (DVD and Blu-ray 6000 + 192 kbit/s, Super Video CD 2040 + 224, Video CD 1150 + 224) but for
// the seconds a photo stands still, which the encoders code at their quantiser floor, well under
// their rate (DVD 2500 + 192 kbit/s, 4500 + 192 at excellent quality; Super Video CD 1500 + 224,
// 2040 + 224: above what detailed photos took, measured); the menu at the DVD rate, and the
// copied files. 0 for outputs that are not discs.
uint64_t EstimateBytes(const DiscContent& content);

// Megabytes as the status bar keeps them: bytes x 120 / 100 / 1,000,000, at most INT_MAX.
int EstimatedMegabytes(uint64_t bytes);

// The content of the project as the disc jobs would write it; the menu's frames come from the
// process's disc menu as it was last laid out.
DiscContent ContentOf(const CDVDProject& project);

// Recomputes g_nEstimatedDiscSizeMB from the project and returns it.
int UpdateEstimatedDiscSize(const CDVDProject& project);

}  // namespace disc_size
