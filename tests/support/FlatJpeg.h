// A JPEG of one flat colour at any size, written a row at a time by libjpeg: a picture of hundreds
// of megapixels in a few megabytes and well under a second, without holding it. Binaries that
// include this link libjpeg.
#pragma once

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

namespace pictavo::test {

// False when the file cannot be made.
inline bool WriteFlatJpeg(const std::string& path, int width, int height, COLORREF colour) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 75, TRUE);
  cinfo.dct_method = JDCT_IFAST;
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
  for (size_t x = 0; x < row.size(); x += 3) {
    row[x] = GetRValue(colour);
    row[x + 1] = GetGValue(colour);
    row[x + 2] = GetBValue(colour);
  }
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return std::fclose(file) == 0;
}

}  // namespace pictavo::test
