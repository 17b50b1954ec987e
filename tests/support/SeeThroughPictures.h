// Pictures with transparency as users bring them (a logo, a screenshot with its corners cut): a
// white disc on fully transparent pixels whose stored colour is magenta, and a white picture whose
// right half is half transparent, written as a PNG (by ffmpeg) or as a 32-bit BMP with its alpha in
// the fourth byte. Where a picture is shown over the album's background, the magenta must never
// show and the half-transparent half must be the even mix of white and that background.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"
#include "tests/support/Programs.h"

namespace pictavo::test {

enum class SeeThrough { kDiscOnNothing, kHalfSeeThrough };

// RGBA bytes, rows from the top, of `kind` at `width` x `height`.
inline std::vector<uint8_t> SeeThroughPixels(SeeThrough kind, int width, int height) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  const double radius = height / 4.0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      if (kind == SeeThrough::kDiscOnNothing) {
        const double dx = x + 0.5 - width / 2.0, dy = y + 0.5 - height / 2.0;
        const bool disc = dx * dx + dy * dy <= radius * radius;
        p[0] = 255, p[1] = disc ? 255 : 0, p[2] = 255, p[3] = disc ? 255 : 0;
      } else {
        p[0] = p[1] = p[2] = 255;
        p[3] = x < width / 2 ? 255 : 128;
      }
    }
  return rgba;
}

// Written by ffmpeg (an outside writer) from the raw pixels, as an RGBA PNG.
inline bool WriteSeeThroughPng(const std::string& path, SeeThrough kind, int width, int height) {
  const std::vector<uint8_t> rgba = SeeThroughPixels(kind, width, height);
  const std::string raw = path + ".rgba";
  {
    std::ofstream file(raw, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(rgba.data()), static_cast<std::streamsize>(rgba.size()));
    if (!file) return false;
  }
  const bool made = Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgba",
                         "-s", std::to_string(width) + "x" + std::to_string(height), "-i", raw, "-frames:v",
                         "1", "-pix_fmt", "rgba", path});
  std::remove(raw.c_str());
  return made;
}

// A 32-bit BMP (40-byte header, no bit fields, bottom-up) with the alpha in each pixel's fourth byte.
inline bool WriteSeeThroughBmp(const std::string& path, SeeThrough kind, int width, int height) {
  const std::vector<uint8_t> rgba = SeeThroughPixels(kind, width, height);
  std::string out;
  const auto u16 = [&](uint32_t v) { out += static_cast<char>(v & 0xFF), out += static_cast<char>(v >> 8); };
  const auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  const uint32_t pixels = static_cast<uint32_t>(width) * height * 4;
  out += "BM";
  u32(14 + 40 + pixels), u32(0), u32(14 + 40);
  u32(40), u32(static_cast<uint32_t>(width)), u32(static_cast<uint32_t>(height)), u16(1), u16(32);
  u32(0 /*BI_RGB*/), u32(pixels), u32(2835), u32(2835), u32(0), u32(0);
  for (int y = height - 1; y >= 0; --y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      out += static_cast<char>(p[2]), out += static_cast<char>(p[1]), out += static_cast<char>(p[0]),
          out += static_cast<char>(p[3]);
    }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << out;
  return static_cast<bool>(file);
}

// What a viewer sees of one point of such a picture over `background`: where it lies as a share
// of the picture's width and height, and its colour there.
struct SeenPoint {
  const char* what;
  double x, y;
  COLORREF colour;
};

inline COLORREF HalfOver(COLORREF background) {
  const auto mix = [](int under) { return (255 * 128 + under * 127 + 127) / 255; };
  return RGB(mix(GetRValue(background)), mix(GetGValue(background)), mix(GetBValue(background)));
}

inline std::vector<SeenPoint> SeenPoints(SeeThrough kind, COLORREF background) {
  if (kind == SeeThrough::kDiscOnNothing)
    return {{"transparent corner", 0.08, 0.1, background},
            {"transparent edge", 0.5, 0.12, background},
            {"the disc", 0.5, 0.5, RGB(255, 255, 255)}};
  return {{"opaque half", 0.25, 0.5, RGB(255, 255, 255)},
          {"half-transparent half", 0.75, 0.5, HalfOver(background)}};
}

// Whether `seen` is `wanted` within `tolerance` in each channel (an encoder's rounding).
inline bool NearColour(COLORREF seen, COLORREF wanted, int tolerance) {
  const auto near = [&](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
  return near(GetRValue(seen), GetRValue(wanted)) && near(GetGValue(seen), GetGValue(wanted)) &&
         near(GetBValue(seen), GetBValue(wanted));
}

}  // namespace pictavo::test
