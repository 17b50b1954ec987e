// Clips whose picture says how it is shown: a red disk, round as it is meant to be seen, on white,
// and a blue bar along the picture's top; made by ffmpeg, and measured in decoded pictures (any
// RGB rows: ffmpeg's raw frames, snapshots) by their colours' moments, which measure to a fraction
// of a pixel through an encoder's blur.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/support/Programs.h"

namespace pictavo::test {

// `width` x `height` pixels as shown, each `sar` times as wide as high; one second at 25 frames a
// second. A phone's clip (`phone`) is stored on its side, coded height x width with the top of the
// picture at the left, and a display matrix turns it upright (ffprobe: rotation=-90).
struct MarkedClip {
  int width, height;
  double sar;
  const char* sarText;
  bool phone = false;
};

inline bool MakeMarkedClip(const std::string& path, const MarkedClip& clip) {
  char filter[512];
  // A phone's disk is smaller: a landscape box cut from the upright picture (a disc menu's
  // thumbnail) still holds it whole.
  const double radius = std::min(clip.width * clip.sar, double(clip.height)) * (clip.phone ? 0.25 : 0.35);
  const char* inside = "lte(hypot((X-W/2)*%.4f\\,Y-H/2)\\,%.1f)";
  char disk[128];
  std::snprintf(disk, sizeof disk, inside, clip.sar, radius);
  const int bar = std::max(4, clip.height / 12);
  std::snprintf(filter, sizeof filter,
                "format=rgb24,geq=r='if(lt(Y\\,%d)\\,0\\,255)':g='if(lt(Y\\,%d)+%s\\,0\\,255)':"
                "b='if(lt(Y\\,%d)\\,255\\,if(%s\\,0\\,255))',setsar=%s%s",
                bar, bar, disk, bar, disk, clip.sarText, clip.phone ? ",transpose=cclock" : "");
  const std::string stored = clip.phone ? path + ".stored.mp4" : path;
  if (!Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
            "color=c=white:r=25:d=1:s=" + std::to_string(clip.width) + "x" + std::to_string(clip.height),
            "-vf", filter, "-c:v", "mpeg4", "-q:v", "2", "-pix_fmt", "yuv420p", stored}))
    return false;
  if (!clip.phone) return true;
  // ffmpeg's rotation tag turns a picture anticlockwise: 270 shows it a quarter turn clockwise.
  return Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", stored, "-c", "copy", "-metadata:s:v:0",
              "rotate=270", path});
}

// What the marks of a decoded picture say, in the region [x0, x1) x [y0, y1) of RGB rows.
struct Marks {
  double round = 0;     // the disk's width over height as shown (pixel aspect counted); 0 without it
  double heightPx = 0;  // the disk's height in rows
  double diskX = 0, diskY = 0;
  double barX = 0, barY = 0;  // the blue bar's centre; bar false when there is no blue
  bool bar = false;
  // The picture's extent (what is not black) as shown: its width over its height.
  double shape = 0;
  // True when the picture is upright: the bar along its top, above the disk's centre.
  bool Upright(double tolerance) const {
    return bar && round > 0 && barY < diskY && std::abs(barX - diskX) <= tolerance;
  }
};

inline Marks MeasureMarks(const unsigned char* rgb, int stride, double pixelAspect, int x0, int y0, int x1,
                          int y1) {
  Marks marks;
  double sum = 0, sx = 0, sy = 0, sxx = 0, syy = 0, blue = 0, bx = 0, by = 0;
  int left = x1, right = x0 - 1, top = y1, bottom = y0 - 1;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned char* p = rgb + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
      if (std::max({p[0], p[1], p[2]}) > 100) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
      const double w = std::clamp((p[0] - std::max(p[1], p[2]) - 40) / 160.0, 0.0, 1.0);
      sum += w;
      sx += w * x;
      sy += w * y;
      sxx += w * x * x;
      syy += w * y * y;
      // Strictly blue: a window's blue frame lines are not the bar.
      const double b = std::clamp((p[2] - std::max(p[0], p[1]) - 100) / 100.0, 0.0, 1.0);
      blue += b;
      bx += b * x;
      by += b * y;
    }
  if (blue >= 10) {
    marks.bar = true;
    marks.barX = bx / blue;
    marks.barY = by / blue;
  }
  if (right >= left && bottom >= top) marks.shape = (right - left + 1) * pixelAspect / (bottom - top + 1);
  if (sum < 30) return marks;
  marks.diskX = sx / sum;
  marks.diskY = sy / sum;
  const double vx = sxx / sum - marks.diskX * marks.diskX, vy = syy / sum - marks.diskY * marks.diskY;
  marks.round = std::sqrt(vx / vy) * pixelAspect;
  marks.heightPx = 4 * std::sqrt(vy);
  return marks;
}

}  // namespace pictavo::test
