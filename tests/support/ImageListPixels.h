// An image list's first image as a test sees it: drawn on magenta, pixel by pixel.
#pragma once

#include <vector>

#include "platform/comctl/AfxImageList.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/mfc/Dc.h"

namespace pictavo::test {

inline std::vector<COLORREF> DrawnOnMagenta(CImageList& image) {
  int cx = 0, cy = 0;
  ImageList_GetIconSize(image.GetSafeHandle(), &cx, &cy);
  CClientDC screen(nullptr);
  CDC dc;
  dc.CreateCompatibleDC(&screen);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&screen, cx, cy);
  CBitmap* old = dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, cx, cy, RGB(255, 0, 255));
  image.Draw(&dc, 0, CPoint(0, 0), ILD_TRANSPARENT);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < cx; ++x) pixels.push_back(dc.GetPixel(x, y) & 0xFFFFFF);
  dc.SelectObject(old);
  return pixels;
}

}  // namespace pictavo::test
