// What a music file's tags may cost. libavformat reads a tag whole, at several times its size in
// memory (a cover picture is copied along), and takes a tag it does not look for as sound (a file
// of six seconds with a large tag at its end is then hours long). Tags past a bound are left out of
// what it is shown, found from their headers before it reads anything: the sound plays, their
// texts and pictures are not read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pictavo::media {

// Tags at the head or a container's tag blocks are read up to this many bytes together; the rest
// are left out. APE and ID3v2 tags at a file's end are always left out: libavformat would play
// them as sound.
inline constexpr uint64_t kMostTagBytes = 16ull << 20;

// Bytes of the file shown changed: a tag block's type made one that readers pass over.
struct ByteChange {
  uint64_t at = 0;
  std::string bytes;
};

// What of a file libavformat is shown: the bytes [begin, end) with `changes` made and `splice`
// put in.
struct TagView {
  uint64_t begin = 0;  // past ID3 tags at the head
  uint64_t end = 0;    // before APE and ID3 tags at the end (with an ID3v1 tag among them)
  // FLAC picture or comment blocks as padding, an MP4 item list as free space, a WAV or AIFF tag
  // chunk as one of junk.
  std::vector<ByteChange> changes;
  // The file's bytes [from, to) shown as `bytes`: the Ogg pages of a Vorbis or Opus comment packet
  // past the bound as one page holding an empty comment packet and what the last of them held
  // after it. None when from == to.
  struct Splice {
    uint64_t from = 0, to = 0;
    std::string bytes;
  } splice;
};

// The bytes of ID3 tags at the head of the file open as `fd` that an open skips: those tags when
// together larger than kMostTagBytes, else 0.
[[nodiscard]] uint64_t SkippedHeadTagBytes(int fd);

// The view of the file open as `fd`, `size` bytes long, that leaves out its tags past the bound.
[[nodiscard]] TagView BoundedTagView(int fd, uint64_t size);

}  // namespace pictavo::media
