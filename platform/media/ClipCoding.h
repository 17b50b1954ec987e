// What a disc's MPEG encoder writes for stretches of a clip, found in this process: the clip's
// frames as the video reader gives them (upright), through a filter chain into the disc's frame,
// coded at a fixed quantiser in groups of pictures. The disc size estimate measures clips with
// it: a run of ffmpeg for each clip cost a thousand clips most of an hour.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pictavo::media {

struct ClipCoding {
  std::string filter;  // libavfilter chain from 32-bit frames at the clip's size to yuv420p at width x height
  int width = 720;
  int height = 576;
  int rateNum = 25;  // frames a second, rateNum / rateDen
  int rateDen = 1;
  bool mpeg1 = false;  // MPEG-1 (a Video CD), else MPEG-2
  int group = 15;      // frames of a group of pictures
  int quantiser = 2;
};

struct ClipStretch {
  double start = 0;    // seconds into the file
  double seconds = 0;  // how long; at most this many seconds of frames are coded
};

// The bytes of every coded frame of each stretch in turn, each stretch coded on its own from an
// intra picture (as a run of ffmpeg each would). nullopt, with `error` told, when the clip cannot
// be read or coded, or when `stopped` (asked between frames) says so.
std::optional<std::vector<int64_t>> CodedFrameBytes(std::string_view path,
                                                    const std::vector<ClipStretch>& stretches,
                                                    const ClipCoding& coding,
                                                    const std::function<bool()>& stopped, std::string* error);

}  // namespace pictavo::media
