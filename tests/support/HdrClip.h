// HDR clips as phones film them: HEVC Main 10, BT.2020, PQ or HLG, white at 203 cd/m2, a red disk
// (220, 30, 30 as meant in sRGB) in the middle of white; made by ffmpeg's zscale and libx265. And
// the judge: the same clip brought to SDR BT.709 by ffmpeg's own zscale/tonemap chain.
#pragma once

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/Programs.h"

namespace pictavo::test {

struct HdrClip {
  const char* transfer;  // ffmpeg's name: "smpte2084" (PQ) or "arib-std-b67" (HLG)
  bool mastering;        // SEI with the mastering display and content light levels (4000 cd/m2)
};

// ffmpeg's arguments (after its common options, before the output file) that make `clip`, `width` x
// `height`, one second at 25 frames a second, as MP4.
inline std::vector<std::string> HdrClipArgs(const HdrClip& clip, int width, int height) {
  const std::string disk = "lte(hypot(X-W/2\\,Y-H/2)\\," + std::to_string(height / 4) + ")";
  const std::string t = clip.transfer;
  std::string x265 = "colorprim=bt2020:transfer=" + t + ":colormatrix=bt2020nc:log-level=error";
  if (clip.mastering)
    x265 += ":master-display=G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)L(40000000,50)"
            ":max-cll=4000,400";
  return {"-f", "lavfi", "-i", "color=c=white:r=25:d=1:s=" + std::to_string(width) + "x" + std::to_string(height),
          "-vf",
          // geq on 8-bit planes; the float planes after it are what zscale takes light levels in.
          "format=gbrp,geq=r='if(" + disk + "\\,220\\,255)':g='if(" + disk + "\\,30\\,255)':b='if(" + disk +
              "\\,30\\,255)',format=gbrp,format=gbrpf32le,zscale=tin=iec61966-2-1:pin=bt709:min=gbr:rin=full:t=" +
              t + ":p=bt2020:m=bt2020nc:r=tv:npl=203,format=yuv420p10le",
          "-c:v", "libx265", "-x265-params", x265, "-color_primaries", "bt2020", "-color_trc", t, "-colorspace",
          "bt2020nc", "-f", "mp4"};
}

// ffmpeg's usual HDR-to-SDR chain: light 1.0 at 100 cd/m2, BT.709 primaries, Hable with the peak the
// clip's metadata gives, BT.709 transfer; planar RGB at the end (`yuv`: 4:2:0 BT.709 as a video file).
inline std::string SdrChain(bool yuv) {
  return std::string("zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=hable:desat=0,") +
         (yuv ? "zscale=t=bt709:m=bt709:r=tv,format=yuv420p" : "zscale=t=bt709,format=gbrp");
}

// The frame at `seconds` of `path` as RGB rows (3 bytes a pixel), through the filter `vf` when given
// and scaled to width x height; empty when ffmpeg fails.
inline std::string RgbFrame(const std::string& path, double seconds, const std::string& vf, int width,
                            int height) {
  std::string filter = vf.empty() ? "" : vf + ",";
  filter += "scale=" + std::to_string(width) + ":" + std::to_string(height) + ":flags=bilinear,format=rgb24";
  return Capture({"ffmpeg", "-nostdin", "-v", "error", "-ss", std::to_string(seconds), "-i", path, "-frames:v",
                  "1", "-vf", filter, "-f", "rawvideo", "-"});
}

// The mean of |a - b| over the bytes of two pictures of the same size.
inline double MeanDifference(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty()) return 255;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i)
    sum += std::abs(int(static_cast<unsigned char>(a[i])) - int(static_cast<unsigned char>(b[i])));
  return sum / static_cast<double>(a.size());
}

}  // namespace pictavo::test
