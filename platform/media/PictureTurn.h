// Turning decoded pictures upright by their display matrix: one place for every reader of clips.
#pragma once

#include <cstdint>

#include "platform/media/MediaTypes.h"

namespace pictavo::media {

// The turn a display matrix asks for (nine values in FFmpeg's layout: 16.16 fixed point, the last
// column 2.30): the nearest right angle, a flip when the matrix mirrors. None for null.
PictureTurn TurnOfDisplayMatrix(const int32_t* matrix);

// Writes the `width` x `height` 32-bit picture at `src` into `dst` turned: `dst` is height x width
// when the turn swaps sides. Strides in bytes; the pictures must not overlap.
void TurnPixels(const uint8_t* src, int srcStride, int width, int height, PictureTurn turn, uint8_t* dst,
                int dstStride);

}  // namespace pictavo::media
