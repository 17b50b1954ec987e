// Opening a user's media file for libavformat the way every open of one goes: through the bounded
// opener (a plain file only, and an open that never blocks), libavformat reading that descriptor.
// A named pipe or a device put in the file's place, before or during a job, never reaches
// libavformat's own blocking open.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/media/TagBounds.h"

namespace pictavo::media {

// Closes an input; one opened by OpenFormatOnFile also loses its reader and its descriptor.
struct FormatCloser {
  void operator()(AVFormatContext* c) const;
};
using FormatInput = std::unique_ptr<AVFormatContext, FormatCloser>;

// Opens the container of the file `path` names (`\` taken as path::ToNative takes it); `path`
// still names it for the format probe (a raw stream is told by its extension). The avformat
// result; AVERROR(EINVAL) or AVERROR(EFBIG) with `refused` saying in words what the path is
// instead ("a named pipe", "larger than ..."); the open's own error (AVERROR(ENOENT) for a missing
// file) with `refused` empty.
[[nodiscard]] int OpenFormatOnFile(std::string_view path, FormatInput& format, std::string& refused,
                                   const AVInputFormat* forced = nullptr);

}  // namespace pictavo::media
