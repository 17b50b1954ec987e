// A clip as a camera of some frame rate writes it: a moving test picture with a steady tone, made
// by ffmpeg (H.264 and AAC in MP4).
#pragma once

#include <string>

#include "tests/support/Programs.h"

namespace pictavo::test {

// `rate` as ffmpeg takes it ("25", "30000/1001", "24000/1001"); `size` "WIDTHxHEIGHT".
inline bool MakeRateClip(const std::string& path, const std::string& rate, int seconds,
                         const std::string& size = "640x360") {
  const std::string length = std::to_string(seconds);
  return Run({"ffmpeg",
              "-nostdin",
              "-loglevel",
              "error",
              "-y",
              "-f",
              "lavfi",
              "-i",
              "testsrc2=size=" + size + ":rate=" + rate + ":duration=" + length,
              "-f",
              "lavfi",
              "-i",
              "sine=frequency=440:duration=" + length,
              "-c:v",
              "libx264",
              "-pix_fmt",
              "yuv420p",
              "-c:a",
              "aac",
              "-b:a",
              "96k",
              "-shortest",
              path});
}

}  // namespace pictavo::test
