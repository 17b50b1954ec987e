#include "modules/encoders/EncoderSizes.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace pictavo::encoders {
namespace {

struct Size {
  int width, height;
};

// H.263 has a code for each picture size it knows and no way to say another.
constexpr std::array<Size, 5> kH263Sizes{{{128, 96}, {176, 144}, {352, 288}, {704, 576}, {1408, 1152}}};

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

std::string SizeList(const Size* sizes, size_t count) {
  std::string list;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) list += i + 1 == count ? " and " : ", ";
    list += std::to_string(sizes[i].width) + "x" + std::to_string(sizes[i].height);
  }
  return list;
}

}  // namespace

std::string EncoderSizeProblem(std::string_view codec, int width, int height) {
  if (SameName(codec, "h263")) {
    const bool known = std::any_of(kH263Sizes.begin(), kH263Sizes.end(),
                                   [&](const Size& s) { return s.width == width && s.height == height; });
    if (known) return {};
    return "H.263, the video codec of this profile, takes only the sizes " +
           SizeList(kH263Sizes.data(), kH263Sizes.size()) + ".";
  }
  // MPEG-4 Part 2 writes each side in 13 bits; frames are a multiple of 4 wide.
  if (SameName(codec, "mpeg4") && (width > 8188 || height > 8190))
    return "MPEG-4, the video codec of this profile, takes at most 8188 pixels across and 8190 down.";
  // MPEG-2's sequence header keeps the low 12 bits of each side: 4096 would read as 0.
  if (SameName(codec, "mpeg2video") && (width % 4096 == 0 || height % 4096 == 0))
    return "MPEG-2, the video codec of this profile, cannot take a side of 4096 or 8192 pixels.";
  if (SameName(codec, "mpeg1video") && (width > 4092 || height > 4094))
    return "MPEG-1, the video codec of this profile, takes at most 4092 pixels across and 4094 down.";
  return {};
}

}  // namespace pictavo::encoders
