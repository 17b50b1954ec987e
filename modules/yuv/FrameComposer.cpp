/*
 * Builds YUV 4:2:0 frames from 24-bit BGR pictures, straight into a buffer that also carries the
 * frame marker. Init provides memory and ends in Start, which fixes size, matrix and background
 * samples; until then the compose calls refuse to run. Compose crops and centres a picture through
 * Place or resizes it through ComposeScaled, while ComposeRows fills a full-size frame band by
 * band, and each path ends its colour work in Convert. They share m_backgroundFor, which records
 * where the planes still hold clean background, so a path that writes elsewhere must update or
 * reset it. FrameBlock supplies memory for several composers and must outlive their use of it.
 */
#include "modules/yuv/FrameComposer.h"

#include <libyuv/convert.h>
#include <libyuv/scale.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "modules/yuv/Bt709Rows.h"
#include "modules/yuv/StreamFormat.h"
#include "platform/base/ErrorCodes.h"

namespace pictavo::yuv {

namespace {

// The planes start on a 64-byte boundary, with the frame marker right in front of them.
constexpr size_t kPlanesOffset = 64;
// Equal to kPlanesOffset, so in a block aligned this way the planes, 64 bytes in, are aligned as
// well.
constexpr std::align_val_t kAlignment{64};
constexpr size_t kHugePage = size_t{2} << 20;
// Compared with the whole allocation, marker area included: a 720 x 576 frame needs 64 + 622080
// bytes and stays below it, a 1920 x 1080 frame needs 64 + 3110400 and is large.
constexpr size_t kLargeFrame = size_t{1} << 20;

}  // namespace

// On each axis at most one of the source and target offsets is above zero. An 800-pixel row in a
// 720-pixel frame starts at source pixel 40 and target 0; a 101-pixel row in a 200-pixel frame
// gets 99 / 2 = 49, lowered to 48 because an odd corner would fall inside a 2 x 2 chroma block.
Placement CenteredPlacement(int pictureWidth, int pictureHeight, int frameWidth, int frameHeight) {
  Placement p;
  p.width = std::min(pictureWidth, frameWidth);
  p.height = std::min(pictureHeight, frameHeight);
  p.sourceX = std::max(0, (pictureWidth - frameWidth) / 2);
  p.sourceY = std::max(0, (pictureHeight - frameHeight) / 2);
  p.targetX = std::max(0, (frameWidth - pictureWidth) / 2) & ~1;
  p.targetY = std::max(0, (frameHeight - pictureHeight) / 2) & ~1;
  return p;
}

// Aligned delete must be given the alignment used by the matching new, which differs between small
// and large frames, so it travels with the pointer. Memory lent by the caller is left alone.
void FrameComposer::BufferFree::operator()(uint8_t* p) const {
  if (owned) ::operator delete[](p, alignment);
}

FrameComposer::FrameComposer() = default;
FrameComposer::~FrameComposer() = default;

DWORD FrameComposer::Init(int width, int height, COLORREF background) {
  if (width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide)
    return ERROR_INVALID_PARAMETER;
  const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
  const size_t planes =
      static_cast<size_t>(width) * height + 2 * static_cast<size_t>(chromaWidth) * chromaHeight;
  // The buffer only grows: a smaller frame reuses it, and the marker stays valid because the
  // planes' offset never depends on the size. Lent memory is not reused here, and a new composer's
  // deleter starts with owned false, so the first call allocates.
  if (kPlanesOffset + planes > m_capacity || !m_buffer.get_deleter().owned) {
    // A frame of a megabyte or more lies in whole 2 MB pages: a pipe that takes the frame without
    // a copy pins every page of it, and one large page is found where 4 KB pages are walked one
    // by one with interrupts off.
    const bool large = kPlanesOffset + planes >= kLargeFrame;
    const size_t bytes =
        large ? (kPlanesOffset + planes + kHugePage - 1) / kHugePage * kHugePage : kPlanesOffset + planes;
    const std::align_val_t alignment = large ? std::align_val_t{kHugePage} : kAlignment;
    uint8_t* memory = static_cast<uint8_t*>(::operator new[](bytes, alignment, std::nothrow));
    // The old buffer and size are still untouched here, so a failed allocation leaves the previous
    // frame usable.
    if (!memory) return ERROR_NOT_ENOUGH_MEMORY;
    // This is a hint, so its result is ignored: without large pages the memory works just the
    // same.
    if (large) (void)::madvise(memory, bytes, MADV_HUGEPAGE);
    // Move assignment frees the old block with the old deleter before taking the new one. A plain
    // reset with the deleter changed first would free it with the wrong alignment.
    m_buffer = std::unique_ptr<uint8_t, BufferFree>(memory, BufferFree{alignment, true});
    m_capacity = bytes;
    std::memcpy(memory + kPlanesOffset - kFrameMarkerSize, kFrameMarker, kFrameMarkerSize);
  }
  return Start(width, height, background);
}

size_t FrameComposer::BytesFor(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide) return 0;
  const size_t chromaWidth = (static_cast<size_t>(width) + 1) / 2;
  const size_t chromaHeight = (static_cast<size_t>(height) + 1) / 2;
  const size_t bytes = kPlanesOffset + static_cast<size_t>(width) * height + 2 * chromaWidth * chromaHeight;
  // Rounding up keeps the next frame in a shared block on a 64-byte boundary: a 2 x 2 frame needs
  // 64 + 4 + 2 = 70 bytes and takes 128.
  return (bytes + kPlanesOffset - 1) / kPlanesOffset * kPlanesOffset;
}

DWORD FrameComposer::Init(int width, int height, COLORREF background, std::span<uint8_t> memory) {
  const size_t bytes = BytesFor(width, height);
  // The zero from BytesFor has to be tested by itself, since memory of any length would pass the
  // size comparison.
  if (bytes == 0 || memory.size() < bytes ||
      reinterpret_cast<uintptr_t>(memory.data()) % static_cast<size_t>(kAlignment) != 0)
    return ERROR_INVALID_PARAMETER;
  // Any buffer of the composer's own is freed here; the lent one is marked as not owned, so
  // neither the destructor nor a later Init deletes it.
  m_buffer = std::unique_ptr<uint8_t, BufferFree>(memory.data(), BufferFree{kAlignment, false});
  m_capacity = memory.size();
  std::memcpy(memory.data() + kPlanesOffset - kFrameMarkerSize, kFrameMarker, kFrameMarkerSize);
  return Start(width, height, background);
}

// The matrix must be set before SamplesOf is called, because Convert chooses its arithmetic from
// it. A nonzero m_width is also what the compose calls and FrameBytes take as a sign that the
// frame is ready.
DWORD FrameComposer::Start(int width, int height, COLORREF background) {
  const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
  m_width = width;
  m_height = height;
  m_matrix = ColourOf(width, height).matrix;
  m_chromaWidth = chromaWidth;
  m_chromaHeight = chromaHeight;
  // The planes are not painted here. Forgetting the placement makes the first picture that leaves
  // a border paint them.
  m_backgroundFor.reset();
  m_outsideKnown = false;  // the matrix may have changed
  // The background goes through the same conversion as the pictures, so the two match exactly.
  return SamplesOf(background, m_background);
}

// Converts a 2 x 2 block of the one colour, the smallest that gives a full chroma sample. The
// block's rows are 6 bytes apart, and since its four pixels are equal, any luma value of the
// result would do.
DWORD FrameComposer::SamplesOf(COLORREF colour, uint8_t samples[3]) {
  const uint8_t block[2 * 2 * 3] = {
      GetBValue(colour), GetGValue(colour), GetRValue(colour), GetBValue(colour),
      GetGValue(colour), GetRValue(colour), GetBValue(colour), GetGValue(colour),
      GetRValue(colour), GetBValue(colour), GetGValue(colour), GetRValue(colour),
  };
  uint8_t y[4], u[1], v[1];
  uint8_t* const dst[3] = {y, u, v};
  const int dstStride[3] = {2, 1, 1};
  if (const DWORD error = Convert(block, 6, 2, 2, dst, dstStride); error != NO_ERROR) return error;
  samples[0] = y[0];
  samples[1] = u[0];
  samples[2] = v[0];
  return NO_ERROR;
}

// The offsets follow from the current size, with no padding between planes: at 720 x 576, U starts
// 414720 bytes after Y and V another 103680 bytes on.
uint8_t* FrameComposer::Plane(int index) const {
  uint8_t* y = m_buffer.get() + kPlanesOffset;
  const size_t luma = static_cast<size_t>(m_width) * m_height;
  const size_t chroma = static_cast<size_t>(m_chromaWidth) * m_chromaHeight;
  return index == 0 ? y : index == 1 ? y + luma : y + luma + chroma;
}

// The span begins at the marker, in the bytes just before the planes, and is a view of the live
// buffer: composing again changes what it shows, and a reallocating Init leaves it dangling.
std::span<const uint8_t> FrameComposer::FrameBytes() const {
  if (!m_buffer || m_width == 0) return {};
  const size_t planes =
      static_cast<size_t>(m_width) * m_height + 2 * static_cast<size_t>(m_chromaWidth) * m_chromaHeight;
  return {m_buffer.get() + kPlanesOffset - kFrameMarkerSize, kFrameMarkerSize + planes};
}

void FrameComposer::PaintBackground() {
  std::memset(Plane(0), m_background[0], static_cast<size_t>(m_width) * m_height);
  std::memset(Plane(1), m_background[1], static_cast<size_t>(m_chromaWidth) * m_chromaHeight);
  std::memset(Plane(2), m_background[2], static_cast<size_t>(m_chromaWidth) * m_chromaHeight);
}

// Callers guarantee the sizes and the room in dst. The step may be negative for bottom-up rows but
// must fit the int that libyuv takes as a stride.
DWORD FrameComposer::Convert(const uint8_t* firstRow, ptrdiff_t rowStep, int width, int height,
                             uint8_t* const dst[3], const int dstStride[3]) {
  // libyuv's "RGB24" is B, G, R in memory: a DIB's byte order. Each chroma sample is the mean of
  // its 2 x 2 block, the centred placement the stream header's C420jpeg names.
  if (rowStep < INT32_MIN || rowStep > INT32_MAX) return ERROR_INVALID_PARAMETER;
  if (m_matrix == ColourMatrix::kBt709) {
    // libyuv converts 24-bit pixels with the BT.601 matrix only.
    for (int y = 0; y < height; y += 2) {
      const uint8_t* above = firstRow + static_cast<ptrdiff_t>(y) * rowStep;
      // With an odd height the last row is paired with itself for the chroma mean, and the null
      // pointer stands for the second luma row that the plane does not have.
      const bool pair = y + 1 < height;
      Bt709RowPair(above, pair ? above + rowStep : above, dst[0] + static_cast<size_t>(y) * dstStride[0],
                   pair ? dst[0] + static_cast<size_t>(y + 1) * dstStride[0] : nullptr,
                   dst[1] + static_cast<size_t>(y / 2) * dstStride[1],
                   dst[2] + static_cast<size_t>(y / 2) * dstStride[2], width);
    }
    return NO_ERROR;
  }
  const int error = libyuv::RGB24ToI420(firstRow, static_cast<int>(rowStep), dst[0], dstStride[0], dst[1],
                                        dstStride[1], dst[2], dstStride[2], width, height);
  return error == 0 ? NO_ERROR : ERROR_INVALID_DATA;
}

// Negative values become 0, and one zero side is enough to switch scaling off in Compose.
void FrameComposer::SetScaledSize(int width, int height) {
  m_scaledWidth = std::max(0, width);
  m_scaledHeight = std::max(0, height);
}

DWORD FrameComposer::Compose(const uint8_t* bits, int width, int height, size_t stride, bool bottomUp) {
  if (!m_buffer || m_width == 0) return ERROR_INVALID_FUNCTION;
  // The stride may exceed the row for padding but not fall short of it: 720 pixels need at least
  // 2160 bytes. The upper limit keeps the signed step within what Convert accepts.
  if (!bits || width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide ||
      stride < static_cast<size_t>(width) * 3 || stride > static_cast<size_t>(INT32_MAX))
    return ERROR_INVALID_PARAMETER;

  // Row r from the top sits at r * stride, or at (height - 1 - r) * stride in a bottom-up picture.
  const ptrdiff_t step = bottomUp ? -static_cast<ptrdiff_t>(stride) : static_cast<ptrdiff_t>(stride);
  const uint8_t* top = bits + (bottomUp ? static_cast<size_t>(height - 1) * stride : 0);
  // A picture already at the scaled size skips the second buffer and the scaler, and is only
  // placed.
  if (m_scaledWidth > 0 && m_scaledHeight > 0 && (width != m_scaledWidth || height != m_scaledHeight))
    return ComposeScaled(top, step, width, height);
  const Placement p = CenteredPlacement(width, height, m_width, m_height);
  // The step is signed, so moving down by sourceY rows works for both row orders; sourceX counts
  // pixels of 3 bytes.
  return Place(p, top + p.sourceY * step + static_cast<ptrdiff_t>(p.sourceX) * 3, step);
}

DWORD FrameComposer::ComposeRows(const uint8_t* top, ptrdiff_t step, int firstRow, int rows) {
  // With the full width drawn no column lies outside, so the colour passed as 0 is not looked at.
  return ComposeRows(top, step, firstRow, rows, 0, m_width, 0);
}

// Paints the columns outside the range first, then converts those inside. `top` is the first row
// of the band, not of the picture, so only the destination is moved by firstRow; it still points
// at column 0, before fromX.
DWORD FrameComposer::ComposeRows(const uint8_t* top, ptrdiff_t step, int firstRow, int rows, int fromX,
                                 int toX, COLORREF outside) {
  if (!m_buffer || m_width == 0) return ERROR_INVALID_FUNCTION;
  // A band ending on an odd row would pair its last row with itself, not with the next band's;
  // columns split off a 2 x 2 block would give it two chroma values.
  if (!top || rows <= 0 || firstRow < 0 || firstRow % 2 != 0 || firstRow > m_height - rows ||
      (rows % 2 != 0 && firstRow + rows != m_height) || fromX < 0 || fromX % 2 != 0 || toX < fromX ||
      toX > m_width || (toX % 2 != 0 && toX != m_width))
    return ERROR_INVALID_PARAMETER;
  // Records the whole frame as covered, so that a later picture leaving a border finds a different
  // placement and repaints the background over these rows.
  m_backgroundFor = Placement{0, 0, 0, 0, m_width, m_height};
  if (fromX > 0 || toX < m_width) {
    // Bands of one frame usually share the colour, so its samples are kept until the colour
    // changes or Start clears the flag.
    if (!m_outsideKnown || m_outsideColour != outside) {
      if (const DWORD error = SamplesOf(outside, m_outside); error != NO_ERROR) return error;
      m_outsideColour = outside;
      m_outsideKnown = true;
    }
    // Chroma columns are half the luma ones: for [480, 1440) in a 1920-wide frame, 0 to 239 and
    // 720 to 959 are filled. Rounding toX up matters when it is an odd frame width: 5 gives 3, the
    // full chroma width, and nothing is filled on the right.
    const int chromaFrom = fromX / 2, chromaTo = (toX + 1) / 2;
    for (int y = firstRow; y < firstRow + rows; ++y) {
      uint8_t* luma = Plane(0) + static_cast<size_t>(y) * m_width;
      std::memset(luma, m_outside[0], static_cast<size_t>(fromX));
      std::memset(luma + toX, m_outside[0], static_cast<size_t>(m_width - toX));
      // One chroma row serves two luma rows. Since firstRow is even, the even row of each pair
      // writes it, also for a lone last row.
      if (y % 2 != 0) continue;
      for (int plane = 1; plane <= 2; ++plane) {
        uint8_t* chroma = Plane(plane) + static_cast<size_t>(y / 2) * m_chromaWidth;
        std::memset(chroma, m_outside[plane], static_cast<size_t>(chromaFrom));
        std::memset(chroma + chromaTo, m_outside[plane], static_cast<size_t>(m_chromaWidth - chromaTo));
      }
    }
    // An empty range means the whole band had the outside colour, and nothing is left to convert.
    if (fromX == toX) return NO_ERROR;
  }
  uint8_t* const dst[3] = {
      Plane(0) + static_cast<size_t>(firstRow) * m_width + fromX,
      Plane(1) + static_cast<size_t>(firstRow / 2) * m_chromaWidth + fromX / 2,
      Plane(2) + static_cast<size_t>(firstRow / 2) * m_chromaWidth + fromX / 2,
  };
  const int dstStride[3] = {Stride(0), Stride(1), Stride(2)};
  return Convert(top + static_cast<ptrdiff_t>(fromX) * 3, step, toX - fromX, rows, dst, dstStride);
}

DWORD FrameComposer::Place(const Placement& p, const uint8_t* source, ptrdiff_t step) {
  const bool coversFrame = p.width == m_width && p.height == m_height;
  // A run of pictures with one placement paints the background once, for the first. The source
  // offsets are compared too, so a different crop may repaint without need, which costs time but
  // not correctness.
  if (!coversFrame && m_backgroundFor != p) PaintBackground();
  m_backgroundFor = p;
  uint8_t* const dst[3] = {
      Plane(0) + static_cast<size_t>(p.targetY) * m_width + p.targetX,
      Plane(1) + static_cast<size_t>(p.targetY / 2) * m_chromaWidth + p.targetX / 2,
      Plane(2) + static_cast<size_t>(p.targetY / 2) * m_chromaWidth + p.targetX / 2,
  };
  const int dstStride[3] = {Stride(0), Stride(1), Stride(2)};
  const DWORD error = Convert(source, step, p.width, p.height, dst, dstStride);
  // After a failure the planes' content is not known, so the next picture with a border must
  // repaint.
  if (error != NO_ERROR) m_backgroundFor.reset();
  return error;
}

// Converted at its own size first, then scaled plane by plane: chroma is scaled from chroma, so
// the colours stay exactly those of an unscaled picture.
DWORD FrameComposer::ComposeScaled(const uint8_t* firstRow, ptrdiff_t step, int width, int height) {
  const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
  const size_t luma = static_cast<size_t>(width) * height;
  const size_t chroma = static_cast<size_t>(chromaWidth) * chromaHeight;
  try {
    // The vector keeps its capacity, so further pictures of the same size allocate nothing. Its
    // exception is turned into an error code like the other failures here.
    m_unscaled.resize(luma + 2 * chroma);
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  uint8_t* const planes[3] = {m_unscaled.data(), m_unscaled.data() + luma, m_unscaled.data() + luma + chroma};
  const int strides[3] = {width, chromaWidth, chromaWidth};
  // The frame's planes have not been touched yet, so an error here leaves the last frame intact.
  if (const DWORD error = Convert(firstRow, step, width, height, planes, strides); error != NO_ERROR)
    return error;

  // Limiting the target to the frame makes the source offsets zero: the picture is resized to fit,
  // not cropped. A 720 x 480 target in a 720 x 576 frame lands at row 48.
  const int targetWidth = std::min(m_scaledWidth, m_width), targetHeight = std::min(m_scaledHeight, m_height);
  const Placement p = CenteredPlacement(targetWidth, targetHeight, m_width, m_height);
  if (!(p.width == m_width && p.height == m_height) && m_backgroundFor != p) PaintBackground();
  m_backgroundFor = p;
  const int error = libyuv::I420Scale(
      planes[0], strides[0], planes[1], strides[1], planes[2], strides[2], width, height,
      Plane(0) + static_cast<size_t>(p.targetY) * m_width + p.targetX, Stride(0),
      Plane(1) + static_cast<size_t>(p.targetY / 2) * m_chromaWidth + p.targetX / 2, Stride(1),
      Plane(2) + static_cast<size_t>(p.targetY / 2) * m_chromaWidth + p.targetX / 2, Stride(2), p.width,
      p.height, libyuv::kFilterBox);
  if (error != 0) {
    m_backgroundFor.reset();
    return ERROR_INVALID_DATA;
  }
  return NO_ERROR;
}

FrameBlock::~FrameBlock() {
  Release();
}

// Composers initialised with frames of this block do not own them, so they must not be used once
// it is released. Clearing the pointer makes a second call harmless.
void FrameBlock::Release() {
  if (m_memory != nullptr) ::operator delete[](m_memory, m_alignment);
  m_memory = nullptr;
  m_frameBytes = 0;
  m_count = 0;
}

bool FrameBlock::Allocate(int width, int height, int count) {
  Release();
  m_frameBytes = FrameComposer::BytesFor(width, height);
  m_count = std::max(0, count);
  // A refused size or a count of zero or less makes this 0 and ends the call with no block held.
  const size_t bytes = m_frameBytes * static_cast<size_t>(m_count);
  if (bytes == 0) return false;
  // As a frame of its own: whole 2 MB pages once it is large, here only the block's end rounded.
  const bool large = bytes >= kLargeFrame;
  m_alignment = large ? std::align_val_t{kHugePage} : kAlignment;
  // Four 1080p frames take 4 x 3110464 = 12441856 bytes, rounded to six pages or 12 MB, where four
  // separate frames would take 16 MB.
  const size_t rounded = large ? (bytes + kHugePage - 1) / kHugePage * kHugePage : bytes;
  m_memory = static_cast<uint8_t*>(::operator new[](rounded, m_alignment, std::nothrow));
  if (m_memory == nullptr) return false;
  if (large) (void)::madvise(m_memory, rounded, MADV_HUGEPAGE);
  return true;
}

// The null test also covers a failed Allocate, which leaves the count set. Each start is a
// multiple of 64 bytes into the block, as Init demands.
std::span<uint8_t> FrameBlock::Frame(int index) const {
  if (m_memory == nullptr || index < 0 || index >= m_count) return {};
  return {m_memory + m_frameBytes * static_cast<size_t>(index), m_frameBytes};
}

}  // namespace pictavo::yuv
