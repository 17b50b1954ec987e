// Where a DVD image's VIDEO_TS files lie, judged as a set-top player judges them: the sector
// fields of the IFO files (read by libdvdread) against the start blocks of the files in the
// image's UDF directory (libdvdread) and ISO 9660 directory (isoinfo). Knows nothing of how the
// image was made.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pictavo::test {

struct DvdLayout {
  // File name ("VTS_01_0.IFO") -> start block and length in blocks, by each directory.
  std::map<std::string, std::pair<uint32_t, uint32_t>> udf, iso9660;
  // Each disagreement in words ("VTS_01_0.BUP starts at 578, VTS_01_0.IFO says 570"); empty when
  // every address the IFO files give is where the file lies in both directories.
  std::vector<std::string> faults;
  std::string error;  // the image could not be read

  bool Agrees() const { return error.empty() && faults.empty(); }
};

DvdLayout ReadDvdLayout(const std::string& image);

// The VOB files of title set `titleSet` (0: the video manager) as libdvdread reads them from the
// image: its menu VOB with `menu`, else its titles' VOBs one after the other. Empty when the
// image or the files cannot be read.
std::string ReadDvdVobs(const std::string& image, int titleSet, bool menu);

// The faults and the files' places, for test messages.
std::string Describe(const DvdLayout& layout);

}  // namespace pictavo::test
