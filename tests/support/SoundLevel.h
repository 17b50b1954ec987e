// How loud a file's first sound stream is, as ffmpeg's volumedetect filter measures it: the
// outside reader that tells a silent album from one with music.
#pragma once

#include <cstdlib>
#include <string>

#include "tests/support/Programs.h"

namespace pictavo::test {

struct SoundLevel {
  double meanDb = -1000;  // -1000 when ffmpeg said nothing (no sound stream)
  double maxDb = -1000;
};

inline SoundLevel MeasureSound(const std::string& file) {
  const std::string said = Capture(
      {"sh", "-c", "ffmpeg -nostdin -hide_banner -i \"$1\" -map 0:a:0 -af volumedetect -f null - 2>&1", "sh",
       file});
  SoundLevel level;
  const auto value = [&](const char* name, double& out) {
    const size_t at = said.find(name);
    if (at != std::string::npos) out = std::strtod(said.c_str() + at + std::string(name).size(), nullptr);
  };
  value("mean_volume: ", level.meanDb);
  value("max_volume: ", level.maxDb);
  return level;
}

}  // namespace pictavo::test
