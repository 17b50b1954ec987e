// Music files with very large tags where players look for them, made by the tests: an MP3 with an
// APE tag or an ID3 tag at its end, a FLAC file with picture blocks, an M4A file with a cover.
// The tags' bytes are holes in the file, so a 100 MB tag costs no disk.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/Programs.h"
#include "tests/support/TaggedMp3.h"

namespace pictavo::test {

namespace detail {

inline std::string Little32(uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
          static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
}

inline std::string Big32(uint32_t v) {
  return {static_cast<char>((v >> 24) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
          static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)};
}

// `head`, then `holeBytes` zeros as a hole, then `tail`, as the file `path`.
inline bool WriteWithHole(const std::string& path, const std::string& head, uint64_t holeBytes,
                          const std::string& tail) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << head;
    if (!out) return false;
  }
  std::filesystem::resize_file(path, head.size() + holeBytes);
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << tail;
  return static_cast<bool>(out);
}

// `seconds` of the tone made by ffmpeg with `arguments` (codec, container options) as `path`.
inline bool Tone(const std::string& path, int seconds, std::vector<std::string> arguments) {
  std::vector<std::string> args = {
      "ffmpeg", "-nostdin", "-v",
      "error",  "-y",       "-f",
      "lavfi",  "-i",       "sine=frequency=440:sample_rate=44100:duration=" + std::to_string(seconds)};
  args.insert(args.end(), arguments.begin(), arguments.end());
  args.push_back(path);
  return Run(args);
}

}  // namespace detail

// The MP3 tone followed by an APEv2 tag (header, one binary cover item of `itemBytes`, footer)
// and an ID3v1 tag, the order taggers write them in.
inline bool Mp3WithApeTagAtEnd(const std::string& path, uint32_t itemBytes, int seconds = 6) {
  const std::string tone = path + ".tone.mp3";
  if (!ToneMp3(tone, seconds)) return false;
  const std::string sound = ReadBytes(tone);
  std::filesystem::remove(tone);
  const std::string key = std::string("Cover Art (Front)") + '\0';
  const uint32_t tagBytes = 8 + static_cast<uint32_t>(key.size()) + itemBytes + 32;  // items and footer
  const auto frame = [&](uint32_t flags) {
    return "APETAGEX" + detail::Little32(2000) + detail::Little32(tagBytes) + detail::Little32(1) +
           detail::Little32(flags) + std::string(8, '\0');
  };
  const std::string head =
      sound + frame(0xA0000000u) + detail::Little32(itemBytes) + detail::Little32(2) + key;
  std::string id3v1 = "TAG" + std::string(125, '\0');
  id3v1[127] = '\xFF';  // no genre
  return detail::WriteWithHole(path, head, itemBytes, frame(0x80000000u) + id3v1);
}

// The MP3 tone followed by an ID3v2.4 tag with a footer, whose one picture frame fills its
// `tagBytes` of body.
inline bool Mp3WithId3TagAtEnd(const std::string& path, uint32_t tagBytes, int seconds = 6) {
  const std::string tone = path + ".tone.mp3";
  if (!ToneMp3(tone, seconds)) return false;
  const std::string sound = ReadBytes(tone);
  std::filesystem::remove(tone);
  const std::string frameHead = std::string("\x00image/jpeg\x00\x03\x00", 14);
  const std::string head = sound + "ID3" + '\x04' + '\x00' + '\x10' + Id3Size(tagBytes) + "APIC" +
                           Id3Size(tagBytes - 10) + '\x00' + '\x00' + frameHead;
  const uint64_t hole = tagBytes - 10 - frameHead.size();
  return detail::WriteWithHole(path, head, hole,
                               std::string("3DI") + '\x04' + '\x00' + '\x10' + Id3Size(tagBytes));
}

// The tone as FLAC with picture blocks of at most 16 MB (a block's size field has 24 bits) that
// together hold `pictureBytes`, between the stream information and the rest; `before` the file
// (an ID3 tag some taggers put there).
inline bool FlacWithPictures(const std::string& path, uint64_t pictureBytes, int seconds = 6,
                             const std::string& before = {}) {
  const std::string tone = path + ".tone.flac";
  if (!detail::Tone(tone, seconds, {"-c:a", "flac"})) return false;
  const std::string flac = ReadBytes(tone);
  std::filesystem::remove(tone);
  // "fLaC", then the stream information block: a 4-byte header and 34 bytes.
  if (flac.size() < 42 || flac.compare(0, 4, "fLaC") != 0) return false;
  const bool infoWasLast = (static_cast<unsigned char>(flac[4]) & 0x80) != 0;
  std::string head = before + flac.substr(0, 42);
  head[before.size() + 4] = static_cast<char>(head[before.size() + 4] & 0x7F);
  const std::string mime = "image/jpeg";
  const uint64_t kMostData = (1u << 24) - 1 - 32 - mime.size();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << head;
  }
  uint64_t size = head.size();
  for (uint64_t left = pictureBytes; left > 0;) {
    const uint32_t data = static_cast<uint32_t>(std::min(left, kMostData));
    left -= data;
    const uint32_t body = 32 + static_cast<uint32_t>(mime.size()) + data;
    const bool last = left == 0 && infoWasLast;
    std::string block =
        std::string(1, static_cast<char>(last ? 0x86 : 0x06)) + detail::Big32(body).substr(1) +
        detail::Big32(3) + detail::Big32(static_cast<uint32_t>(mime.size())) + mime + detail::Big32(0) +
        detail::Big32(1) + detail::Big32(1) + detail::Big32(24) + detail::Big32(0) + detail::Big32(data);
    {
      std::ofstream out(path, std::ios::binary | std::ios::app);
      out << block;
    }
    size += 4 + body;
    std::filesystem::resize_file(path, size);  // the picture's bytes as a hole
  }
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << flac.substr(42);
  return static_cast<bool>(out);
}

// The tone as AAC in an M4A file whose cover ("covr" item, written by ffmpeg with a small
// picture) is grown to `coverBytes` more: the boxes that hold it say so, and the added bytes are
// a hole. ffmpeg writes the movie box after the sound, so nothing else moves.
inline bool M4aWithCover(const std::string& path, uint32_t coverBytes, int seconds = 6) {
  const std::string picture = path + ".cover.jpg", tone = path + ".tone.m4a";
  if (!Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "color=red:s=16x16", "-frames:v",
            "1", picture}))
    return false;
  const bool made = detail::Tone(tone, seconds,
                                 {"-i", picture, "-map", "0", "-map", "1", "-c:a", "aac", "-c:v", "copy",
                                  "-disposition:v", "attached_pic"});
  std::filesystem::remove(picture);
  if (!made) return false;
  std::string m4a = ReadBytes(tone);
  std::filesystem::remove(tone);
  const auto size = [&](size_t at) {
    return (uint32_t{static_cast<unsigned char>(m4a[at])} << 24) |
           (uint32_t{static_cast<unsigned char>(m4a[at + 1])} << 16) |
           (uint32_t{static_cast<unsigned char>(m4a[at + 2])} << 8) | static_cast<unsigned char>(m4a[at + 3]);
  };
  // The path to the cover's data box, each box grown; the data box ends where the hole goes.
  const char* const path_[] = {"moov", "udta", "meta", "ilst", "covr", "data"};
  size_t from = 0, to = m4a.size(), dataEnd = 0;
  for (const char* name : path_) {
    size_t at = from;
    while (at + 8 <= to && m4a.compare(at + 4, 4, name) != 0) at += size(at);
    if (at + 8 > to) return false;
    const uint32_t bytes = size(at);
    m4a.replace(at, 4, detail::Big32(bytes + coverBytes));
    from = at + 8 + (std::string(name) == "meta" ? 4 : 0);
    to = at + bytes;
    dataEnd = at + bytes;
  }
  return detail::WriteWithHole(path, m4a.substr(0, dataEnd), coverBytes, m4a.substr(dataEnd));
}

// The tone as Ogg Vorbis (or Opus with `codec` "libopus") whose comments hold one front-cover
// picture of `pictureBytes` (zeros), base64 in METADATA_BLOCK_PICTURE as taggers write it; ffmpeg
// writes the file.
inline bool OggWithPictureComment(const std::string& path, uint32_t pictureBytes, int seconds = 6,
                                  const std::string& codec = "libvorbis") {
  const std::string tone = path + ".tone.ogg", meta = path + ".meta.txt";
  if (!detail::Tone(tone, seconds, {"-c:a", codec})) return false;
  const std::string mime = "image/jpeg";
  const std::string head = detail::Big32(3) + detail::Big32(static_cast<uint32_t>(mime.size())) + mime +
                           detail::Big32(0) + detail::Big32(1) + detail::Big32(1) + detail::Big32(24) +
                           detail::Big32(0) + detail::Big32(pictureBytes);
  // Base64 of the head, then of the zeros (three zero bytes are "AAAA"), padded at the end.
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const size_t whole = (head.size() + pictureBytes) / 3 * 3;  // bytes coded without padding
  std::string coded;
  coded.reserve((head.size() + pictureBytes + 2) / 3 * 4);
  const auto byteAt = [&](size_t i) -> unsigned {
    return i < head.size() ? static_cast<unsigned char>(head[i]) : 0;
  };
  for (size_t i = 0; i < whole; i += 3) {
    const unsigned v = (byteAt(i) << 16) | (byteAt(i + 1) << 8) | byteAt(i + 2);
    coded += {kDigits[(v >> 18) & 63], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], kDigits[v & 63]};
  }
  const size_t left = head.size() + pictureBytes - whole;
  if (left == 1) coded += "AA==";
  if (left == 2) coded += "AAA=";
  {
    std::ofstream out(meta, std::ios::binary | std::ios::trunc);
    out << ";FFMETADATA1\nMETADATA_BLOCK_PICTURE=" << coded << "\n";
  }
  const bool made = Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", tone, "-f", "ffmetadata", "-i",
                         meta, "-map", "0", "-map_metadata:s:a:0", "1:g", "-c", "copy", path});
  std::filesystem::remove(tone);
  std::filesystem::remove(meta);
  return made;
}

// The tone as 16-bit WAV (`aiff` false) or AIFF followed by an ID3 chunk ("id3 " in a WAV, "ID3 " in
// an AIFF, where taggers put it) whose ID3v2.4 tag holds one picture frame of `pictureBytes`; the
// container's size is grown to hold it.
inline bool PcmWithId3Chunk(const std::string& path, uint32_t pictureBytes, bool aiff, int seconds = 6) {
  const std::string tone = path + (aiff ? ".tone.aiff" : ".tone.wav");
  if (!detail::Tone(tone, seconds, {"-c:a", aiff ? "pcm_s16be" : "pcm_s16le"})) return false;
  std::string sound = ReadBytes(tone);
  std::filesystem::remove(tone);
  if (sound.size() < 12 || sound.size() % 2 != 0) return false;
  pictureBytes &= ~1u;  // chunks are of even size
  const std::string frameHead = std::string("\x00image/jpeg\x00\x03\x00", 14);
  const uint32_t tagBytes = 10 + static_cast<uint32_t>(frameHead.size()) + pictureBytes;  // the tag's body
  const uint32_t chunk = 10 + tagBytes;
  const auto number = [&](uint32_t v) { return aiff ? detail::Big32(v) : detail::Little32(v); };
  sound.replace(4, 4, number(static_cast<uint32_t>(sound.size()) + chunk));  // all but the first 8 bytes
  const std::string head = sound + (aiff ? "ID3 " : "id3 ") + number(chunk) + "ID3" + '\x04' + '\x00' +
                           '\x00' + Id3Size(tagBytes) + "APIC" + Id3Size(tagBytes - 10) + '\x00' + '\x00' +
                           frameHead;
  return detail::WriteWithHole(path, head, pictureBytes, {});
}

// A 16-bit stereo WAV header whose data chunk claims `claimedBytes` the file does not hold: the
// file is its 44 bytes.
inline bool WavWithLyingDataSize(const std::string& path, uint32_t claimedBytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "RIFF" << detail::Little32(36 + claimedBytes) << "WAVE"
      << "fmt " << detail::Little32(16) << std::string("\x01\x00\x02\x00", 4) << detail::Little32(44100)
      << detail::Little32(44100 * 4) << std::string("\x04\x00\x10\x00", 4) << "data"
      << detail::Little32(claimedBytes);
  return static_cast<bool>(out);
}

}  // namespace pictavo::test
