// A DVD title's first subtitle as the viewer sees it: ffmpeg decodes the subpicture stream in the
// colours the title's IFO gives it (the disc player's palette, not a reader's default one) and
// lays it on a black frame of the stream's size, halfway into the subtitle's first second.
#pragma once

#include <cstdlib>
#include <string>

#include "tests/support/Programs.h"

namespace pictavo::test {

// `vob` is the title's first VOB, `ifo` its title set's IFO; `png` is written. False when
// there is no subtitle or ffmpeg cannot draw it.
inline bool DiscSubtitleAsShown(const std::string& vob, const std::string& ifo, int width, int height,
                                const std::string& png) {
  const std::string first = Capture({"ffprobe", "-v", "error", "-select_streams", "s:0", "-show_entries",
                                     "packet=pts_time", "-of", "csv=p=0", vob});
  const std::string start =
      Capture({"ffprobe", "-v", "error", "-show_entries", "format=start_time", "-of", "csv=p=0", vob});
  if (first.empty() || start.empty()) return false;
  // The first line holds the first subtitle's time.
  const double at = std::atof(first.c_str()) - std::atof(start.c_str()) + 0.5;
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  return Run({"ffmpeg", "-v", "error", "-y", "-ifo_palette", ifo, "-i", vob, "-filter_complex",
              "[0:s:0]scale=" + size + "[s];color=black:s=" + size + ":r=25[b];[b][s]overlay=eof_action=pass",
              "-ss", std::to_string(at), "-frames:v", "1", "-update", "1", png});
}

}  // namespace pictavo::test
