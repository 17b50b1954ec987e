// Whether a file ffmpeg wrote is what it was asked for. ffmpeg's exit status and its last words
// say only that it ended well; a stand-in or a broken build can end well over bytes no player
// reads. A file is called done only once the FFmpeg libraries find in it the streams it should
// hold, of about the length it should have.
#pragma once

#include <cstdint>
#include <string>

namespace pictavo::encoders {

struct ExpectedOutput {
  bool video = false;      // a picture stream must be there
  bool audio = false;      // a sound stream must be there
  int64_t durationMs = 0;  // about this long; 0: any length
  // The FFmpeg demuxer of a stream without a container ("mpegvideo"), whose bytes a probe can
  // take for another format's; null: probed.
  const char* format = nullptr;
};

// The demuxer of the picture stream without a container a file's name says it holds
// ("mpegvideo" for .m2v and .m1v), or null for anything a probe tells reliably (sound streams
// carry sync words a probe checks frame after frame).
const char* ElementaryDemuxerOf(const std::string& path);

// Empty when the file at `path` holds what is expected; otherwise what is wrong with it, in words
// that go after "ffmpeg ended without an error, but " ("what it wrote holds no sound").
std::string JudgeFfmpegOutput(const std::string& path, const ExpectedOutput& expected);

// Whether `actualMs` is about `expectedMs`: within a tenth, and at least two seconds either way.
bool AboutTheLength(int64_t actualMs, int64_t expectedMs);

}  // namespace pictavo::encoders
