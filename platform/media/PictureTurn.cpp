#include "platform/media/PictureTurn.h"

#include <algorithm>
#include <cmath>

#include <libyuv/rotate_argb.h>

extern "C" {
#include <libavutil/display.h>
}

namespace pictavo::media {

PictureTurn TurnOfDisplayMatrix(const int32_t* matrix) {
  PictureTurn turn;
  if (matrix == nullptr) return turn;
  // A mirroring matrix is a turn after a flip of the rows; flipping the rows again leaves the turn.
  const double det = static_cast<double>(matrix[0]) * matrix[4] - static_cast<double>(matrix[1]) * matrix[3];
  int32_t unflipped[9];
  std::copy(matrix, matrix + 9, unflipped);
  if (det < 0) {
    turn.flipRows = true;
    unflipped[3] = -unflipped[3];
    unflipped[4] = -unflipped[4];
  }
  // FFmpeg gives the angle counter-clockwise; NaN for a matrix that shows nothing.
  const double counterClockwise = av_display_rotation_get(unflipped);
  if (std::isnan(counterClockwise)) return PictureTurn{};
  const int quarters = static_cast<int>(std::lround(-counterClockwise / 90.0));
  turn.clockwise = ((quarters % 4 + 4) % 4) * 90;
  return turn;
}

void TurnPixels(const uint8_t* src, int srcStride, int width, int height, PictureTurn turn, uint8_t* dst,
                int dstStride) {
  const auto mode = turn.clockwise == 90    ? libyuv::kRotate90
                    : turn.clockwise == 180 ? libyuv::kRotate180
                    : turn.clockwise == 270 ? libyuv::kRotate270
                                            : libyuv::kRotate0;
  // A negative height reads the rows bottom up: the flip costs nothing.
  libyuv::ARGBRotate(src, srcStride, dst, dstStride, width, turn.flipRows ? -height : height, mode);
}

}  // namespace pictavo::media
