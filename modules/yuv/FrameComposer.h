// One YUV 4:2:0 frame of the output size, composed from 24-bit BGR pictures through libyuv.
//
// The frame lives in one buffer laid out as the stream carries it: the frame marker directly
// followed by the Y, U and V planes (no padding), so a frame goes out in a single write and is
// never copied. Pictures are converted straight into the planes: a bottom-up picture is read with
// a negative stride instead of being flipped, and a picture smaller than the frame is converted
// into the middle of planes that already hold the background colour (painted again only when
// the placement changes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "modules/yuv/StreamFormat.h"
#include "platform/base/WinTypes.h"

namespace pictavo::yuv {

// Where a picture goes in the frame: its visible part (the middle, when it is larger than the
// frame) and the top-left corner that part lands on. Rows count from the top. The corner is on
// even coordinates so the picture starts on a chroma sample.
struct Placement {
  int sourceX = 0, sourceY = 0;
  int targetX = 0, targetY = 0;
  int width = 0, height = 0;
  friend bool operator==(const Placement&, const Placement&) = default;
};
[[nodiscard]] Placement CenteredPlacement(int pictureWidth, int pictureHeight, int frameWidth,
                                          int frameHeight);

// The largest frame side accepted.
inline constexpr int kMaxFrameSide = 16384;

class FrameComposer {
 public:
  FrameComposer();
  ~FrameComposer();
  FrameComposer(const FrameComposer&) = delete;
  FrameComposer& operator=(const FrameComposer&) = delete;

  // Sets the frame size and the background colour, (re)allocating the frame when the size
  // changes; the frame size picks the colour matrix (ColourOf). Returns NO_ERROR or the platform error.
  [[nodiscard]] DWORD Init(int width, int height, COLORREF background);
  // The same with the frame kept in `memory`, at least BytesFor(width, height) bytes on a 64-byte
  // boundary, which the caller owns and keeps while this composer uses it. Frames laid one after
  // another in one block share its large pages, where a frame of its own is rounded up to whole
  // ones (a 1080p frame, 3 MB, takes 4 MB alone).
  [[nodiscard]] DWORD Init(int width, int height, COLORREF background, std::span<uint8_t> memory);
  // The bytes a frame of width x height takes in memory given to Init, a multiple of 64; 0 for a
  // size Init refuses.
  [[nodiscard]] static size_t BytesFor(int width, int height);
  // Converts a picture into the frame: `bits` holds `height` rows of `width` BGR pixels, `stride`
  // bytes apart, the bottom row first when `bottomUp` (a DIB). Returns NO_ERROR or the error.
  [[nodiscard]] DWORD Compose(const uint8_t* bits, int width, int height, size_t stride, bool bottomUp);
  // Converts rows [firstRow, firstRow + rows) of a picture of exactly the frame's size, the top
  // one at `top` and each next `step` bytes on: a frame made a band at a time, converted while
  // its rows are still in the cache. Bands start on even rows and hold an even count but for the
  // frame's last; the frame then matches Compose of the whole picture byte for byte.
  [[nodiscard]] DWORD ComposeRows(const uint8_t* top, ptrdiff_t step, int firstRow, int rows);
  // The same for a band whose columns outside [fromX, toX) are all of the colour `outside`:
  // those are written as that colour's samples and their bytes are never read. fromX is even,
  // and so is toX unless it is the frame's width.
  [[nodiscard]] DWORD ComposeRows(const uint8_t* top, ptrdiff_t step, int firstRow, int rows, int fromX,
                                  int toX, COLORREF outside);
  // From now on pictures of another size are scaled to `width` x `height` (at most the frame) and
  // centred: pictures drawn for square pixels shown in a frame of other pixels. 0 x 0 places
  // pictures as they come.
  void SetScaledSize(int width, int height);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // The frame as the stream carries it: marker, Y, U, V.
  std::span<const uint8_t> FrameBytes() const;
  // The background colour's Y, U and V values.
  const uint8_t* BackgroundSamples() const { return m_background; }

 private:
  struct BufferFree {
    std::align_val_t alignment;  // the one it was allocated with
    bool owned;                  // false: the caller's memory
    void operator()(uint8_t* p) const;
  };

  // Takes the frame size and the background once the buffer holds the frame.
  [[nodiscard]] DWORD Start(int width, int height, COLORREF background);

  uint8_t* Plane(int index) const;
  int Stride(int index) const { return index == 0 ? m_width : m_chromaWidth; }
  void PaintBackground();
  // Y, U and V of a colour, through the same conversion as the pictures.
  [[nodiscard]] DWORD SamplesOf(COLORREF colour, uint8_t samples[3]);
  [[nodiscard]] DWORD Convert(const uint8_t* firstRow, ptrdiff_t rowStep, int width, int height,
                              uint8_t* const dst[3], const int dstStride[3]);
  // Places the placement's part of the picture (its first row at `source`, rows `step` apart).
  [[nodiscard]] DWORD Place(const Placement& p, const uint8_t* source, ptrdiff_t step);
  [[nodiscard]] DWORD ComposeScaled(const uint8_t* firstRow, ptrdiff_t step, int width, int height);

  int m_width = 0, m_height = 0;
  ColourMatrix m_matrix = ColourMatrix::kBt601;
  int m_chromaWidth = 0, m_chromaHeight = 0;
  std::unique_ptr<uint8_t, BufferFree> m_buffer;
  size_t m_capacity = 0;
  uint8_t m_background[3] = {16, 128, 128};
  std::optional<Placement> m_backgroundFor;  // the planes hold the background outside this placement
  COLORREF m_outsideColour = 0;              // the last colour ComposeRows left undrawn
  uint8_t m_outside[3] = {16, 128, 128};     // its samples
  bool m_outsideKnown = false;
  int m_scaledWidth = 0, m_scaledHeight = 0;
  std::vector<uint8_t> m_unscaled;  // a picture's planes at its own size, before scaling
};

// One block for `count` frames of one size, each given to FrameComposer::Init in turn; a large
// block lies in whole 2 MB pages, as a frame of its own does, but only its end is rounded up.
class FrameBlock {
 public:
  FrameBlock() = default;
  ~FrameBlock();
  FrameBlock(const FrameBlock&) = delete;
  FrameBlock& operator=(const FrameBlock&) = delete;

  // Frees the block held and takes one for `count` frames of width x height; false when there
  // is none to be had (Frame then gives nothing).
  [[nodiscard]] bool Allocate(int width, int height, int count);
  void Release();
  // The memory of frame `index`, empty when there is none.
  [[nodiscard]] std::span<uint8_t> Frame(int index) const;

 private:
  uint8_t* m_memory = nullptr;
  std::align_val_t m_alignment{64};  // the one m_memory was allocated with
  size_t m_frameBytes = 0;
  int m_count = 0;
};

}  // namespace pictavo::yuv
