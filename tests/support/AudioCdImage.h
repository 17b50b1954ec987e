// An audio CD for tests and scripted runs: a CUE/BIN image of tone tracks in a virtual recorder's
// folder, with the medium.txt that puts it in the tray. PICTAVO_VIRTUAL_RECORDER=<folder> (or a
// VirtualDrive over the folder) then reads as a drive holding that disc.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace pictavo::test {

// The default disc: three tracks of 3, 4 and 5 seconds.
inline const std::vector<uint32_t>& ToneTrackSectors() {
  static const std::vector<uint32_t> sectors = {225, 300, 375};
  return sectors;
}

// The PCM of the image: track i is a stereo tone of 330 x (i + 1) Hz (the right channel an octave
// up), little-endian 16-bit, 2,352 bytes a sector.
inline std::vector<uint8_t> ToneImageBytes(const std::vector<uint32_t>& trackSectors) {
  std::vector<uint8_t> bytes;
  for (size_t t = 0; t < trackSectors.size(); ++t) {
    const size_t frames = static_cast<size_t>(trackSectors[t]) * 588;
    const double f = 330.0 * static_cast<double>(t + 1);
    for (size_t n = 0; n < frames; ++n) {
      const double phase = 2 * M_PI * f * static_cast<double>(n) / 44100.0;
      for (double v : {std::sin(phase), std::sin(2 * phase)}) {
        const auto s = static_cast<int16_t>(v * 8000);
        bytes.push_back(static_cast<uint8_t>(s & 0xFF));
        bytes.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
      }
    }
  }
  return bytes;
}

// Mode-1 data sectors of 2,352 bytes (sync, BCD address, mode, 2,048 bytes of a pattern that
// sounds like loud noise when taken for music), the first at absolute sector 150.
inline std::vector<uint8_t> DataTrackBytes(uint32_t sectors) {
  std::vector<uint8_t> bytes;
  uint32_t seed = 12345;
  for (uint32_t s = 0; s < sectors; ++s) {
    const uint32_t address = s + 150;
    const auto bcd = [](uint32_t v) { return static_cast<uint8_t>((v / 10) << 4 | (v % 10)); };
    const uint8_t head[16] = {0,
                              0xFF,
                              0xFF,
                              0xFF,
                              0xFF,
                              0xFF,
                              0xFF,
                              0xFF,
                              0xFF,
                              0xFF,
                              0xFF,
                              0,
                              bcd(address / 4500),
                              bcd(address / 75 % 60),
                              bcd(address % 75),
                              1};
    bytes.insert(bytes.end(), head, head + 16);
    for (int k = 0; k < 2336; ++k) {
      seed = seed * 1103515245u + 12345u;
      bytes.push_back(k < 2048 ? static_cast<uint8_t>(seed >> 16) : 0);
    }
  }
  return bytes;
}

// Writes "tones.bin", "tones.cue" and "medium.txt" (a CD-ROM whose audio image is tones.cue) into
// the existing `folder`; with `dataSectors`, a Mode-1 data track of that length comes first (a
// CD with software or photos before its music). False when a file could not be written.
inline bool MakeAudioCdRecorder(const std::string& folder,
                                const std::vector<uint32_t>& trackSectors = ToneTrackSectors(),
                                uint32_t dataSectors = 0) {
  std::vector<uint8_t> bytes = DataTrackBytes(dataSectors);
  const std::vector<uint8_t> tones = ToneImageBytes(trackSectors);
  bytes.insert(bytes.end(), tones.begin(), tones.end());
  std::ofstream bin(folder + "/tones.bin", std::ios::binary | std::ios::trunc);
  bin.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::ofstream cue(folder + "/tones.cue", std::ios::trunc);
  cue << "FILE \"tones.bin\" BINARY\n";
  uint32_t start = 0;
  size_t number = 1;
  if (dataSectors > 0) {
    cue << "  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n";
    start = dataSectors;
    ++number;
  }
  for (size_t t = 0; t < trackSectors.size(); ++t, ++number) {
    char line[64];
    std::snprintf(line, sizeof line, "  TRACK %02zu AUDIO\n    INDEX 01 %02u:%02u:%02u\n", number,
                  start / 4500, start / 75 % 60, start % 75);
    cue << line;
    start += trackSectors[t];
  }
  std::ofstream medium(folder + "/medium.txt", std::ios::trunc);
  medium << "version=1\nmedium=CD-ROM\nblank=0\nused=" << start << "\naudio_image=tones.cue\n";
  bin.close();
  cue.close();
  medium.close();
  return bin && cue && medium;
}

}  // namespace pictavo::test
