// What is laid over every frame of a slide, whatever the picture under it does: the texts and
// clip art the user placed on the screen stay where they were placed while pan and zoom moves
// the photo.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/base/WinTypes.h"

class CxImage;

namespace pictavo::image {

// Pixels with their coverage for frames of one size, kept only over the rectangle where anything
// was drawn (premultiplied blue, green, red, alpha).
class FrameOverlay {
 public:
  // From the same drawing made twice on frames of one size (24 bits a pixel), once on black and
  // once on white: where the two differ the drawing lets the frame through. Null when nothing
  // was drawn or the pictures do not match.
  static std::shared_ptr<const FrameOverlay> FromBlackAndWhite(const CxImage& onBlack,
                                                               const CxImage& onWhite);

  SIZE FrameSize() const { return m_frame; }
  // Whether anything lies on rows [firstRow, firstRow + rows).
  bool Touches(int firstRow, int rows) const;
  // Lays the overlay over columns [fromX, toX) of rows [firstRow, firstRow + rows) of a frame of
  // its size, 24 bits a pixel: `top` is row firstRow, each next one `step` bytes on.
  void Blend(BYTE* top, ptrdiff_t step, int firstRow, int rows, int fromX, int toX) const;
  // Over a whole 24-bit picture of the overlay's size; false (and nothing laid) for another size.
  bool BlendOver(CxImage& frame) const;

 private:
  SIZE m_frame{};
  RECT m_box{};                // where anything was drawn
  std::vector<BYTE> m_pixels;  // the box's pixels, 4 bytes each, top row first
};

}  // namespace pictavo::image
