// The tone heard in each second of a file's sound, as a listener tells songs made of steady tones
// apart: ffmpeg decodes the first sound stream to mono 8 kHz samples and a Goertzel filter weighs
// each candidate frequency over the second.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "tests/support/Programs.h"

namespace pictavo::test {

// For each whole second of `file`'s sound, the one of `frequencies` that carries most of it, or 0
// where it is silent or no candidate stands out (a fade, a mix of two).
inline std::vector<int> TonesBySecond(const std::string& file, const std::vector<int>& frequencies) {
  constexpr int kRate = 8000;
  const std::string bytes = Capture({"ffmpeg", "-nostdin", "-v", "error", "-i", file, "-map", "0:a:0", "-ac",
                                     "1", "-ar", std::to_string(kRate), "-f", "s16le", "-"});
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  std::vector<int> tones;
  for (size_t start = 0; start + kRate <= samples.size(); start += kRate) {
    double energy = 0;
    for (size_t i = start; i < start + kRate; ++i) energy += double(samples[i]) * samples[i];
    const double rms = std::sqrt(energy / kRate);
    int best = 0;
    double bestAmplitude = 0;
    for (const int f : frequencies) {
      const double coeff = 2 * std::cos(2 * std::numbers::pi * f / kRate);
      double s1 = 0, s2 = 0;
      for (size_t i = start; i < start + kRate; ++i) {
        const double s0 = samples[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
      }
      const double amplitude = 2 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coeff * s1 * s2)) / kRate;
      if (amplitude > bestAmplitude) bestAmplitude = amplitude, best = f;
    }
    // A pure tone's amplitude is its RMS times the square root of two.
    tones.push_back(rms > 200 && bestAmplitude > 0.7 * rms * std::numbers::sqrt2 ? best : 0);
  }
  return tones;
}

}  // namespace pictavo::test
