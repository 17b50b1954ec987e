// What a failed ffmpeg run says about why it failed, picked from its output: its error lines
// without the stream listings, statistics and progress it prints around them.
#pragma once

#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

namespace pictavo::encoders {

// The lines of `output` (ffmpeg's last lines, oldest first) that report an error, each once,
// without the "[component @ 0x...]" prefix, at most `limit` of them (the last ones); "Conversion
// failed!" and the like, which add nothing, are left out.
std::vector<std::string> FfmpegErrorLines(const std::vector<std::string>& output, size_t limit = 5);

// The failure of a run that ended with `exitCode` (the platform's code: a signal is
// 0xC0000000 | number): its error lines joined by "\n", preceded by "stopped by signal N (NAME)"
// when a signal ended it; without either, "exit status N".
std::string FfmpegFailureText(const std::vector<std::string>& output, DWORD exitCode);

// Whether a run's output says the file was not finished though ffmpeg exited with 0: it does so
// when the disk fills up while the end of the file is written ("Error writing trailer of ...",
// "Error closing file ...").
bool FfmpegOutputUnfinished(const std::vector<std::string>& output);

}  // namespace pictavo::encoders
