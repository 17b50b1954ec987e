#include "platform/media/TagBounds.h"

#include <unistd.h>

#include <cstring>

namespace pictavo::media {
namespace {

bool ReadAt(int fd, uint64_t at, unsigned char* buffer, size_t bytes) {
  return ::pread(fd, buffer, bytes, static_cast<off_t>(at)) == static_cast<ssize_t>(bytes);
}

uint32_t Big32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

uint32_t Little32(const unsigned char* p) {
  return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

// The size of the ID3v2 tag whose 10-byte header (or footer) is `h`, with header, body and
// footer; 0 when `h` is none: the magic, a version, flags and a 28-bit size in four 7-bit bytes.
uint64_t Id3TagBytes(const unsigned char* h, const char* magic) {
  if (std::memcmp(h, magic, 3) != 0 || h[3] == 0xFF || h[4] == 0xFF) return 0;
  if (((h[6] | h[7] | h[8] | h[9]) & 0x80) != 0) return 0;
  const uint64_t body = (uint64_t{h[6]} << 21) | (uint64_t{h[7]} << 14) | (uint64_t{h[8]} << 7) | h[9];
  const bool footer = (h[5] & 0x10) != 0;
  if (magic[0] == '3' && !footer) return 0;  // a footer says so in its own flags
  return 10 + body + (footer ? 10 : 0);
}

// The tags that end at `end` and begin at or after `begin`, one before the other: ID3v1 (128
// bytes, "TAG"), APEv2 (a footer, "APETAGEX", with the tag's size) and ID3v2 with a footer
// ("3DI", its header found where the footer says).
struct EndTags {
  uint64_t bytes = 0;
  bool beyondId3v1 = false;  // an APE or ID3v2 tag among them
};

EndTags TagsAtEnd(int fd, uint64_t begin, uint64_t end) {
  EndTags tags;
  uint64_t at = end;
  unsigned char b[32];
  for (;;) {
    if (at - begin >= 128 && ReadAt(fd, at - 128, b, 3) && std::memcmp(b, "TAG", 3) == 0) {
      at -= 128;
      continue;
    }
    if (at - begin >= 32 && ReadAt(fd, at - 32, b, 32) && std::memcmp(b, "APETAGEX", 8) == 0) {
      // The size counts the items and the footer; a header of 32 bytes more when flagged.
      const uint64_t bytes = uint64_t{Little32(b + 12)} + ((Little32(b + 20) & 0x80000000u) != 0 ? 32 : 0);
      if (bytes < 32 || bytes > at - begin) break;
      at -= bytes;
      tags.beyondId3v1 = true;
      continue;
    }
    if (at - begin >= 20 && ReadAt(fd, at - 10, b, 10)) {
      const uint64_t bytes = Id3TagBytes(b, "3DI");
      unsigned char head[10];
      if (bytes == 0 || bytes > at - begin || !ReadAt(fd, at - bytes, head, 10) ||
          Id3TagBytes(head, "ID3") != bytes)
        break;
      at -= bytes;
      tags.beyondId3v1 = true;
      continue;
    }
    break;
  }
  tags.bytes = end - at;
  return tags;
}

// A FLAC stream's metadata blocks that libavformat reads whole (comments, cue sheet, pictures),
// in order, until they would pass the bound: the rest are marked padding, which it passes over.
void BoundFlacBlocks(int fd, uint64_t begin, uint64_t end, std::vector<ByteChange>& changes) {
  unsigned char h[4];
  if (!ReadAt(fd, begin, h, 4) || std::memcmp(h, "fLaC", 4) != 0) return;
  constexpr int kComments = 4, kCueSheet = 5, kPicture = 6, kPadding = 1;
  uint64_t at = begin + 4, kept = 0;
  while (at + 4 <= end && ReadAt(fd, at, h, 4)) {
    const int type = h[0] & 0x7F;
    const uint64_t bytes = (uint64_t{h[1]} << 16) | (uint64_t{h[2]} << 8) | h[3];
    if (type == kComments || type == kCueSheet || type == kPicture) {
      if (kept + bytes > kMostTagBytes)
        changes.push_back({at, std::string(1, static_cast<char>((h[0] & 0x80) | kPadding))});
      else
        kept += bytes;
    }
    if ((h[0] & 0x80) != 0) return;  // the last block
    at += 4 + bytes;
  }
}

// A WAV (RIFF, little-endian sizes) or AIFF (FORM, big-endian) file's chunks of tags and texts,
// which libavformat reads whole (an ID3 chunk with its pictures, a LIST of texts), in order, until
// they would pass the bound: the rest are renamed to a chunk it passes over.
void BoundRiffChunks(int fd, uint64_t begin, uint64_t end, std::vector<ByteChange>& changes) {
  unsigned char h[12];
  if (end - begin < 12 || !ReadAt(fd, begin, h, 12)) return;
  const bool riff = std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WAVE", 4) == 0;
  const bool iff = std::memcmp(h, "FORM", 4) == 0 &&
                   (std::memcmp(h + 8, "AIFF", 4) == 0 || std::memcmp(h + 8, "AIFC", 4) == 0);
  if (!riff && !iff) return;
  static const char* const kRiffTags[] = {"id3 ", "ID3 ", "LIST", "bext", "iXML", nullptr};
  static const char* const kIffTags[] = {"ID3 ", "id3 ", "NAME", "AUTH", "(c) ", "ANNO", "COMT", nullptr};
  const char* const* tags = riff ? kRiffTags : kIffTags;
  uint64_t at = begin + 12, kept = 0;
  while (at + 8 <= end && ReadAt(fd, at, h, 8)) {
    const uint64_t bytes = riff ? Little32(h + 4) : Big32(h + 4);
    bool tag = false;
    for (const char* const* name = tags; *name != nullptr; ++name) tag = tag || std::memcmp(h, *name, 4) == 0;
    if (tag) {
      if (kept + bytes > kMostTagBytes)
        changes.push_back({at, riff ? "JUNK" : "FREE"});
      else
        kept += bytes;
    }
    at += 8 + bytes + (bytes & 1);  // chunks are padded to an even size
  }
}

// An MP4 box: where it begins, its whole size, its header's size and its type.
struct Box {
  uint64_t at = 0, bytes = 0, header = 0;
  char type[4] = {};
  bool Is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
};

bool ReadBox(int fd, uint64_t at, uint64_t end, Box& box) {
  unsigned char h[16];
  if (end - at < 8 || !ReadAt(fd, at, h, 8)) return false;
  uint64_t bytes = Big32(h), header = 8;
  if (bytes == 1) {  // a 64-bit size follows the type
    if (end - at < 16 || !ReadAt(fd, at + 8, h + 8, 8)) return false;
    bytes = (uint64_t{Big32(h + 8)} << 32) | Big32(h + 12);
    header = 16;
  } else if (bytes == 0) {  // to the end
    bytes = end - at;
  }
  if (bytes < header || bytes > end - at) return false;
  box.at = at;
  box.bytes = bytes;
  box.header = header;
  std::memcpy(box.type, h + 4, 4);
  return true;
}

// An MP4 file's item lists (moov/udta/meta/ilst, moov/meta/ilst), where a cover ("covr") is kept:
// one larger than the bound is marked free space, which libavformat passes over.
void BoundMp4Items(int fd, uint64_t begin, uint64_t end, std::vector<ByteChange>& changes) {
  Box box;
  if (!ReadBox(fd, begin, end, box)) return;
  bool known = false;
  for (const char* first : {"ftyp", "moov", "mdat", "free", "skip", "wide"}) known = known || box.Is(first);
  if (!known) return;
  // Walks the boxes in [from, to); `path` the containers still to enter, the last of them the
  // item list.
  const auto walk = [&](const auto& self, uint64_t from, uint64_t to, const char* const* path) -> void {
    for (uint64_t at = from; ReadBox(fd, at, to, box); at += box.bytes) {
      if (!box.Is(*path)) continue;
      if (path[1] == nullptr) {
        if (box.bytes > kMostTagBytes) changes.push_back({box.at + box.header - 4, "free"});
        continue;
      }
      const Box inside = box;
      uint64_t first = inside.at + inside.header;
      unsigned char version[4];
      // An MP4 meta box begins with a version and flags (zeros); a QuickTime one with a box.
      if (inside.Is("meta") && ReadAt(fd, first, version, 4) && Big32(version) == 0) first += 4;
      self(self, first, inside.at + inside.bytes, path + 1);
      box = inside;
    }
  };
  static const char* const kInUserData[] = {"moov", "udta", "meta", "ilst", nullptr};
  static const char* const kInMovie[] = {"moov", "meta", "ilst", nullptr};
  walk(walk, begin, end, kInUserData);
  walk(walk, begin, end, kInMovie);
}

// An Ogg page: where it begins, its whole size, its 27-byte header and its lacing values.
struct OggPage {
  uint64_t at = 0, bytes = 0;
  unsigned char header[27] = {};
  std::vector<unsigned char> lacing;
  uint32_t Serial() const { return Little32(header + 14); }
};

bool ReadOggPage(int fd, uint64_t at, uint64_t end, OggPage& page) {
  if (end - at < 27 || !ReadAt(fd, at, page.header, 27) || std::memcmp(page.header, "OggS", 4) != 0 ||
      page.header[4] != 0)
    return false;
  page.lacing.resize(page.header[26]);
  if (end - at < 27 + page.lacing.size() ||
      (!page.lacing.empty() && !ReadAt(fd, at + 27, page.lacing.data(), page.lacing.size())))
    return false;
  uint64_t body = 0;
  for (const unsigned char value : page.lacing) body += value;
  page.at = at;
  page.bytes = 27 + page.lacing.size() + body;
  return page.bytes <= end - at;
}

// The page checksum: CRC-32 of polynomial 0x04C11DB7, not reflected, over the page with its
// checksum field zero.
uint32_t OggChecksum(const std::string& page) {
  uint32_t crc = 0;
  for (const char c : page) {
    crc ^= uint32_t{static_cast<unsigned char>(c)} << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// An Ogg Vorbis or Opus file whose comment packet (where cover pictures are kept, base64 in a
// comment) is larger than the bound: the pages that carry it are shown as one page holding an
// empty comment packet and the packets the last of them held after it.
void BoundOggComments(int fd, uint64_t begin, uint64_t end, TagView& view) {
  OggPage page;
  if (!ReadOggPage(fd, begin, end, page) || (page.header[5] & 0x02) == 0 || page.lacing.size() != 1) return;
  unsigned char kind[8];
  if (!ReadAt(fd, begin + 28, kind, 8)) return;
  std::string empty;
  if (std::memcmp(kind, "\x01vorbis", 7) == 0)
    empty = std::string("\x03vorbis", 7) + std::string(8, '\0') + '\x01';  // no vendor, no comments, framing
  else if (std::memcmp(kind, "OpusHead", 8) == 0)
    empty = "OpusTags" + std::string(8, '\0');
  else
    return;
  const uint32_t serial = page.Serial();
  const uint64_t first = begin + page.bytes;
  unsigned char sequence[4];
  if (!ReadAt(fd, first + 18, sequence, 4)) return;
  uint64_t packet = 0;
  for (uint64_t at = first; ReadOggPage(fd, at, end, page) && page.Serial() == serial; at += page.bytes) {
    size_t segment = 0;
    bool ended = false;
    while (segment < page.lacing.size() && !ended) {
      packet += page.lacing[segment];
      ended = page.lacing[segment++] < 255;
    }
    if (!ended) continue;
    if (packet <= kMostTagBytes) return;
    // The new page: this page's header (its granule, not continued, the first page's number), the
    // empty packet, then the rest of this page.
    uint64_t restAt = page.at + 27 + page.lacing.size();
    for (size_t i = 0; i < segment; ++i) restAt += page.lacing[i];
    const size_t restSegments = page.lacing.size() - segment;
    if (restSegments + 1 > 255) return;
    std::string rest(static_cast<size_t>(page.at + page.bytes - restAt), '\0');
    if (!rest.empty() && !ReadAt(fd, restAt, reinterpret_cast<unsigned char*>(rest.data()), rest.size()))
      return;
    std::string bytes(reinterpret_cast<const char*>(page.header), 27);
    bytes[5] = static_cast<char>(bytes[5] & ~0x01);
    std::memcpy(bytes.data() + 18, sequence, 4);
    std::memset(bytes.data() + 22, 0, 4);
    bytes[26] = static_cast<char>(restSegments + 1);
    bytes += static_cast<char>(empty.size());
    bytes.append(reinterpret_cast<const char*>(page.lacing.data()) + segment, restSegments);
    bytes += empty + rest;
    const uint32_t crc = OggChecksum(bytes);
    for (int i = 0; i < 4; ++i) bytes[22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    view.splice = {first, page.at + page.bytes, std::move(bytes)};
    return;
  }
}

}  // namespace

namespace {

// The bytes of the ID3 tags at the head of the file, one after the other.
uint64_t HeadTagBytes(int fd) {
  uint64_t end = 0;
  unsigned char header[10];
  while (ReadAt(fd, end, header, sizeof header)) {
    const uint64_t tag = Id3TagBytes(header, "ID3");
    if (tag == 0) break;
    end += tag;
  }
  return end;
}

}  // namespace

uint64_t SkippedHeadTagBytes(int fd) {
  // Tags may follow one another; all of them go when together they cost too much.
  const uint64_t tags = HeadTagBytes(fd);
  return tags > kMostTagBytes ? tags : 0;
}

TagView BoundedTagView(int fd, uint64_t size) {
  TagView view;
  const uint64_t headTags = HeadTagBytes(fd);
  view.begin = headTags > kMostTagBytes ? headTags : 0;
  view.end = size;
  if (headTags >= size) return view;
  // libavformat takes an APE or ID3v2 tag at the end for sound, whatever its size (a 1 MB tag
  // made six seconds of music last 71); ID3v1 alone it reads as a tag.
  const EndTags atEnd = TagsAtEnd(fd, headTags, size);
  if (atEnd.beyondId3v1 || atEnd.bytes > kMostTagBytes) view.end = size - atEnd.bytes;
  // A container's own tags begin after ID3 tags some taggers put before it too.
  BoundFlacBlocks(fd, headTags, view.end, view.changes);
  BoundMp4Items(fd, headTags, view.end, view.changes);
  BoundRiffChunks(fd, headTags, view.end, view.changes);
  BoundOggComments(fd, headTags, view.end, view);
  return view;
}

}  // namespace pictavo::media
