// MP3 files as users download them, made by the tests: a tone behind an ID3 tag whose size field
// says more than the file holds, or behind a tag that carries a very large picture (written
// sparse, so that a 100 MB tag costs no disk).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/Programs.h"

namespace pictavo::test {

// The four 7-bit bytes of an ID3v2 size.
inline std::string Id3Size(uint32_t bytes) {
  return {static_cast<char>((bytes >> 21) & 0x7F), static_cast<char>((bytes >> 14) & 0x7F),
          static_cast<char>((bytes >> 7) & 0x7F), static_cast<char>(bytes & 0x7F)};
}

// `seconds` of a loud 440 Hz tone as an MP3 without tags; false when ffmpeg cannot make it.
inline bool ToneMp3(const std::string& path, int seconds) {
  return Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
              "sine=frequency=440:sample_rate=44100:duration=" + std::to_string(seconds), "-c:a",
              "libmp3lame", "-b:a", "128k", "-id3v2_version", "0", "-write_id3v1", "0", path});
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The tone behind an ID3v2.4 tag whose header claims `claimed` bytes of body while the file holds
// a few: the sound is there, but where the tag says it begins there is nothing.
inline bool Mp3WithOverclaimingTag(const std::string& path, uint32_t claimed, int seconds = 6) {
  const std::string tone = path + ".tone.mp3";
  if (!ToneMp3(tone, seconds)) return false;
  const std::string sound = ReadBytes(tone);
  std::filesystem::remove(tone);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "ID3" << '\x04' << '\x00' << '\x00' << Id3Size(claimed) << sound;
  return static_cast<bool>(out);
}

// The tone behind an ID3v2.4 tag of `tagBytes` body holding one front-cover picture (APIC) that
// fills it; the picture's bytes are zeros, left as a hole in the file.
inline bool Mp3WithPictureTag(const std::string& path, uint32_t tagBytes, int seconds = 6) {
  const std::string tone = path + ".tone.mp3";
  if (!ToneMp3(tone, seconds)) return false;
  const std::string sound = ReadBytes(tone);
  std::filesystem::remove(tone);
  const std::string frameHead = std::string("\x00image/jpeg\x00\x03\x00", 14);
  const uint32_t frameBody = tagBytes - 10;  // the frame's own header is 10 bytes
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "ID3" << '\x04' << '\x00' << '\x00' << Id3Size(tagBytes) << "APIC" << Id3Size(frameBody) << '\x00'
        << '\x00' << frameHead;
    if (!out) return false;
  }
  // The picture's bytes as a hole, then the sound where the tag ends.
  std::filesystem::resize_file(path, 10 + uint64_t{tagBytes});
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << sound;
  return static_cast<bool>(out);
}

}  // namespace pictavo::test
