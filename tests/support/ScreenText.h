// What a person reads on a snapshot of the program's windows, as tesseract reads it: the words a
// test expects whole (a label cut at a window's edge reads as another word).
#pragma once

#include <string>

#include "tests/support/Programs.h"

namespace pictavo::test {

// The English text tesseract finds anywhere on `png` (sparse text: labels, buttons, tabs). The
// picture is read at twice its size in grey, which screen fonts of 8 points need; the enlarged
// copy goes to `scratch`.
inline std::string ReadScreenText(const std::string& png, const std::string& scratch) {
  if (!Run({"ffmpeg", "-v", "error", "-y", "-i", png, "-vf", "scale=iw*2:ih*2:flags=bicubic,format=gray",
            "-frames:v", "1", "-update", "1", scratch}))
    return {};
  return Capture({"env", "OMP_THREAD_LIMIT=1", "tesseract", scratch, "-", "-l", "eng", "--psm", "11"});
}

}  // namespace pictavo::test
