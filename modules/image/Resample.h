// Resizing of a raster. Nearest is a plain index map; the filtered modes are separable
// convolutions with integer weights, widened when shrinking so every source pixel counts
// (no aliasing on large reductions such as photo to thumbnail).
#pragma once

#include <memory>
#include <string>

#include "modules/image/Raster.h"

namespace pictavo::image {

enum class Filter { Nearest, Bilinear, Bicubic };

// Resizes `src` into a new raster `dst` of width x height (which must not be `src`); the alpha
// plane follows when there is one.
[[nodiscard]] bool ResampleRaster(const Raster& src, int width, int height, Filter filter, Raster& dst,
                                  std::string& error);

// Shrinks a 24-bit picture whose rows arrive from the top one after another (a decoder's) with a
// filtered mode, holding only the rows the filter still needs rather than the whole source: the
// pixels are those of ResampleRaster within a unit (the passes run from the other end).
class RowStreamResampler {
 public:
  RowStreamResampler();
  ~RowStreamResampler();
  RowStreamResampler(const RowStreamResampler&) = delete;
  RowStreamResampler& operator=(const RowStreamResampler&) = delete;

  // Makes `dst` width x height (at most srcWidth x srcHeight, filter not Nearest); false with
  // `error` when it cannot.
  [[nodiscard]] bool Begin(int srcWidth, int srcHeight, int width, int height, Filter filter, Raster& dst,
                           std::string& error);
  // Where source row `y` (from the top) goes: srcWidth * 3 bytes. Valid until rows up to y + 16
  // are asked for; rows are written in order.
  BYTE* Row(int y);
  // Source rows [0, rows) are written: every output row they complete is made.
  void Written(int rows);
  // Every output row is made.
  bool Done() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace pictavo::image
