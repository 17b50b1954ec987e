// Values shared by the decoders, the audio output and playback: media time, audio formats,
// what a file holds, and how a failure is reported.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/base/WinTypes.h"

namespace pictavo::media {

// Media time in 100-nanosecond units, the unit playback positions are given in.
using MediaTime = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

inline constexpr MediaTime FromMilliseconds(int64_t ms) {
  return std::chrono::milliseconds(ms);
}
inline constexpr int64_t ToMilliseconds(MediaTime t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t).count();
}

// Interleaved signed 16-bit samples in native byte order.
struct AudioFormat {
  int sampleRate = 44100;
  int channels = 2;

  size_t BytesPerFrame() const { return static_cast<size_t>(channels) * sizeof(int16_t); }
  friend bool operator==(const AudioFormat&, const AudioFormat&) = default;
};

// The number of sample frames `length` covers at `sampleRate`: length x rate rounded to the
// nearest frame, halves up. 1 ms at 44100 Hz is 44 frames; 10 ms is 441.
constexpr int64_t FramesForLength(MediaTime length, int sampleRate) {
  if (length.count() <= 0 || sampleRate <= 0) return 0;
  const int64_t units = MediaTime::period::den;
  // Split to keep length x rate inside 64 bits for any length a file can have.
  const int64_t whole = length.count() / units;
  const int64_t rest = length.count() % units;
  return whole * sampleRate + (rest * sampleRate + units / 2) / units;
}
// The media time of `frames` sample frames at `sampleRate` (rounded down).
constexpr MediaTime LengthOfFrames(int64_t frames, int sampleRate) {
  if (sampleRate <= 0) return MediaTime::zero();
  const int64_t units = MediaTime::period::den;
  return MediaTime(frames / sampleRate * units + frames % sampleRate * units / sampleRate);
}

// How a clip's coded pictures are turned to show upright, as its display matrix says (a phone
// stores an upright clip landscape and says so there): the rows flipped top to bottom first when
// `flipRows`, then the picture turned `clockwise` degrees (0, 90, 180 or 270).
struct PictureTurn {
  int clockwise = 0;
  bool flipRows = false;

  bool IsNone() const { return clockwise == 0 && !flipRows; }
  // Whether the shown picture's width is the coded height.
  bool SwapsSides() const { return clockwise == 90 || clockwise == 270; }
  friend bool operator==(const PictureTurn&, const PictureTurn&) = default;
};

// What a media file holds. Codec and container names are FFmpeg's short names ("mp3", "h264",
// "wav"); the duration is zero when the file does not tell it.
struct MediaInfo {
  std::string container;
  MediaTime duration{};
  bool hasAudio = false;
  bool hasVideo = false;
  // Video: size in pixels as shown (the coded size after `turn`) and frames per second as a
  // fraction (0/1 when unknown).
  int width = 0;
  int height = 0;
  int frameRateNum = 0;
  int frameRateDen = 1;
  // The shape of one pixel as the video is meant to be shown (1/1 when square or unknown), after
  // `turn`: an anamorphic clip shows wider or narrower than its pixel size.
  int sampleAspectNum = 1;
  int sampleAspectDen = 1;
  PictureTurn turn;
  std::string videoCodec;
  // Where the picture ends as the file states it (zero when it does not say): short of `duration`
  // when the sound runs on past the last picture.
  MediaTime videoEnd{};
  // Audio: the stream's own rate and channel count (before any conversion).
  int sampleRate = 0;
  int channels = 0;
  std::string audioCodec;

  double FrameRate() const { return frameRateDen ? static_cast<double>(frameRateNum) / frameRateDen : 0.0; }
  // Width over height of the picture as shown; 0 without a video size.
  double DisplayAspect() const {
    return width > 0 && height > 0 && sampleAspectDen > 0
               ? static_cast<double>(width) * sampleAspectNum /
                     (static_cast<double>(height) * sampleAspectDen)
               : 0.0;
  }
};

// Why a media operation failed: a platform error code (ERROR_FILE_NOT_FOUND, ERROR_BAD_FORMAT,
// ERROR_NOT_SUPPORTED ...) and a sentence naming the file and the cause.
struct MediaError {
  DWORD code = 0;
  std::string message;

  explicit operator bool() const { return code != 0; }
};

}  // namespace pictavo::media
