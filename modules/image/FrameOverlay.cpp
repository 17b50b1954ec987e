/*
 * Turns two renderings of one drawing into premultiplied pixels with alpha, then composites them
 * onto 24-bit frames. FromBlackAndWhite finds the drawn rectangle in a first pass and fills the
 * pixels in a second. Blend clips to that rectangle, so a frame can be laid whole or in bands of
 * rows, and BlendOver is the whole-picture case. Rows count from the top of the display
 * throughout.
 */
#include "modules/image/FrameOverlay.h"

#include <algorithm>

#include "modules/image/CxImage.h"

namespace pictavo::image {

std::shared_ptr<const FrameOverlay> FrameOverlay::FromBlackAndWhite(const CxImage& onBlack,
                                                                    const CxImage& onWhite) {
  if (!onBlack.IsValid() || !onWhite.IsValid() || onBlack.GetBpp() != 24 || onWhite.GetBpp() != 24 ||
      onBlack.GetWidth() != onWhite.GetWidth() || onBlack.GetHeight() != onWhite.GetHeight())
    return nullptr;
  const int w = static_cast<int>(onBlack.GetWidth());
  const int h = static_cast<int>(onBlack.GetHeight());
  // Rows are stored bottom-up: display row r is DIB row h - 1 - r.
  const auto row = [h](const CxImage& picture, int r) {
    return const_cast<CxImage&>(picture).GetBits(static_cast<DWORD>(h - 1 - r));
  };
  // Starts inside out, so the first drawn pixel sets every edge and an untouched box still has
  // left >= right after the scan.
  RECT box{w, h, 0, 0};
  for (int r = 0; r < h; ++r) {
    const BYTE* black = row(onBlack, r);
    const BYTE* white = row(onWhite, r);
    for (int x = 0; x < w * 3; ++x)
      if (black[x] != 0 || white[x] != 255) {
        box.left = std::min<LONG>(box.left, x / 3);
        box.right = std::max<LONG>(box.right, x / 3 + 1);
        box.top = std::min<LONG>(box.top, r);
        box.bottom = r + 1;
      }
  }
  if (box.left >= box.right) return nullptr;
  auto overlay = std::make_shared<FrameOverlay>();
  overlay->m_frame = SIZE{w, h};
  overlay->m_box = box;
  const int bw = box.right - box.left;
  overlay->m_pixels.resize(static_cast<size_t>(bw) * static_cast<size_t>(box.bottom - box.top) * 4);
  BYTE* out = overlay->m_pixels.data();
  for (int r = box.top; r < box.bottom; ++r) {
    const BYTE* black = row(onBlack, r) + box.left * 3;
    const BYTE* white = row(onWhite, r) + box.left * 3;
    for (int x = 0; x < bw; ++x, black += 3, white += 3, out += 4) {
      // What the frame lets through is the white frame's excess over the black one's.
      const int through = std::max({white[0] - black[0], white[1] - black[1], white[2] - black[2], 0});
      const int alpha = 255 - std::min(through, 255);
      // Capping colour at alpha keeps Blend's sum within a byte. Half-covering red gives 128 on
      // black and green 127 on white, so through is 127, alpha 128 and red stays 128.
      for (int c = 0; c < 3; ++c) out[c] = static_cast<BYTE>(std::min<int>(black[c], alpha));
      out[3] = static_cast<BYTE>(alpha);
    }
  }
  return overlay;
}

bool FrameOverlay::Touches(int firstRow, int rows) const {
  return firstRow < m_box.bottom && firstRow + rows > m_box.top;
}

// `top` points at column 0 of firstRow, not at fromX, and `step` may be negative for bottom-up
// pictures.
void FrameOverlay::Blend(BYTE* top, ptrdiff_t step, int firstRow, int rows, int fromX, int toX) const {
  const int from = std::max<int>(fromX, m_box.left);
  const int to = std::min<int>(toX, m_box.right);
  const int first = std::max<int>(firstRow, m_box.top);
  const int last = std::min<int>(firstRow + rows, m_box.bottom);
  if (from >= to) return;
  const size_t boxWidth = static_cast<size_t>(m_box.right - m_box.left);
  for (int r = first; r < last; ++r) {
    BYTE* pixel = top + (r - firstRow) * step + from * 3;
    const BYTE* over =
        m_pixels.data() + (static_cast<size_t>(r - m_box.top) * boxWidth + (from - m_box.left)) * 4;
    for (int x = from; x < to; ++x, pixel += 3, over += 4) {
      const int keep = 255 - over[3];
      // Alpha 0 implies zero colour because of the cap, so skipping changes nothing.
      if (keep == 255) continue;
      // Adding 127 rounds to nearest: colour 128 with alpha 128 over 200 gives 128 + 100 = 228.
      for (int c = 0; c < 3; ++c) pixel[c] = static_cast<BYTE>(over[c] + (pixel[c] * keep + 127) / 255);
    }
  }
}

bool FrameOverlay::BlendOver(CxImage& frame) const {
  if (!frame.IsValid() || frame.GetBpp() != 24 || static_cast<LONG>(frame.GetWidth()) != m_frame.cx ||
      static_cast<LONG>(frame.GetHeight()) != m_frame.cy)
    return false;
  // The top display row is the last one stored, so the walk starts there and steps backwards.
  Blend(frame.GetBits(static_cast<DWORD>(m_frame.cy - 1)), -static_cast<ptrdiff_t>(frame.GetEffWidth()), 0,
        m_frame.cy, 0, m_frame.cx);
  return true;
}

}  // namespace pictavo::image
