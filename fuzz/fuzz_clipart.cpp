// Clip art: a vector picture of the program's own format or any picture file, loaded by path as
// the clip-art page and a slide's object do, drawn fitted into a 40 x 40 cell of the clip-art list
// and stretched over its box on a slide at two scales.
#include "fuzz/FuzzSupport.h"
#include "modules/data/DVDImage.h"
#include "modules/data/EMF.h"
#include "modules/data/ImageSprite.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/GdiPlus.h"

namespace {

void DrawIntoCell(const CEMF& art) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP cell = CreateBitmap(40, 40, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, cell);
  const RECT box{8, 8, 32, 32};
  CSize size;
  if (!art.GetWidthHeight(size)) size = CSize(24, 24);
  size.cx = std::max<LONG>(size.cx, 1);
  size.cy = std::max<LONG>(size.cy, 1);
  RECT drawn{};
  if (CDVDImage::CalcZoomRect(box, size, &drawn, 1)) art.Draw(dc, drawn);
  SelectObject(dc, old);
  DeleteObject(cell);
  DeleteDC(dc);
}

void DrawOntoSlide(const std::string& path) {
  Gdiplus::Bitmap slide(192, 144, Gdiplus::PixelFormat32bppARGB);
  Gdiplus::Graphics graphics(&slide);
  CDVDImageProps props;
  props.Set_strPathName(path.c_str());
  props.Set_ptPosition(POINT{100, 80});
  props.Set_szSize(SIZE{300, 200});
  for (float factor : {0.25f, 1.0f / 3}) (void)props.DrawInto(graphics, factor, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = pictavo::fuzz::WriteInput("ArtClip/art.emf", {data, size});
  CEMF art;
  if (!art.Load(path.c_str())) {
    pictavo::fuzz::Check(!art.IsValid() && !art.GetLastErrorText().IsEmpty(),
                         "a refused picture says nothing");
    return 0;
  }
  pictavo::fuzz::Check(art.IsValid(), "a loaded picture is not valid");
  DrawIntoCell(art);
  DrawOntoSlide(path);
  return 0;
}
