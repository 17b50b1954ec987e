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

namespace pictavo::media {

// Closes an input; one opened by OpenFormatOnFile also loses its reader and its descriptor.
struct FormatCloser {
  void operator()(AVFormatContext* c) const;
};
using FormatInput = std::unique_ptr<AVFormatContext, FormatCloser>;

// ID3 tags at the head of a music file are read whole by libavformat, at several times their size
// in memory (a cover picture is copied along). Together larger than this, they are skipped before
// it reads the file: the sound plays, the tags' texts and pictures are not read.
inline constexpr uint64_t kMostHeadTagBytes = 16ull << 20;
// The bytes of ID3 tags at the head of the file open as `fd` that an open skips: those tags when
// together larger than kMostHeadTagBytes, else 0.
[[nodiscard]] uint64_t SkippedHeadTagBytes(int fd);

// Opens the container of the file `path` names (`\` taken as path::ToNative takes it); `path`
// still names it for the format probe (a raw stream is told by its extension). The avformat
// result; AVERROR(EINVAL) or AVERROR(EFBIG) with `refused` saying in words what the path is
// instead ("a named pipe", "larger than ..."); the open's own error (AVERROR(ENOENT) for a missing
// file) with `refused` empty.
[[nodiscard]] int OpenFormatOnFile(std::string_view path, FormatInput& format, std::string& refused,
                                   const AVInputFormat* forced = nullptr);

}  // namespace pictavo::media
