// Bitmaps, icons and cursors: a BMP file as LoadImage reads it from a path (every flag the
// program passes, at its own size and scaled) and as LoadBmpFile reads skin, template and toolbar
// pictures; an icon or cursor file's bytes as LoadImage makes a resource's. A picture that loads
// has the size its header gives.
#include "fuzz/FuzzSupport.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/IconFile.h"

namespace {

void CheckBitmap(HGDIOBJ handle, int wantWidth, int wantHeight) {
  if (!handle) return;
  BITMAP info{};
  pictavo::fuzz::Check(GetObject(handle, sizeof info, &info) == sizeof info, "a loaded bitmap has no size");
  pictavo::fuzz::Check(info.bmWidth > 0 && info.bmHeight > 0, "a loaded bitmap is empty");
  if (wantWidth > 0)
    pictavo::fuzz::Check(info.bmWidth == wantWidth && info.bmHeight == wantHeight,
                         "a bitmap loaded at a size has another");
  DeleteObject(handle);
}

// Drawing reads the colour image at the mask's size: they must agree.
void CheckIconImages(HICON icon) {
  ICONINFO info{};
  pictavo::fuzz::Check(GetIconInfo(icon, &info) == TRUE, "an icon without images");
  BITMAP mask{}, color{};
  GetObject(info.hbmMask, sizeof mask, &mask);
  if (info.hbmColor) {
    GetObject(info.hbmColor, sizeof color, &color);
    pictavo::fuzz::Check(color.bmWidth == mask.bmWidth && color.bmHeight == mask.bmHeight,
                         "an icon's colour image and mask differ in size");
    DeleteObject(info.hbmColor);
  }
  DeleteObject(info.hbmMask);
}

void DrawIcon(HICON icon) {
  if (!icon) return;
  CheckIconImages(icon);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP target = CreateBitmap(48, 48, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, target);
  DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  DrawIconEx(dc, 8, 8, icon, 16, 16, 0, nullptr, DI_NORMAL);
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  DestroyIcon(icon);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
    const std::string path = pictavo::fuzz::WriteInput("picture.bmp", {data, size});
    HGDIOBJ plain = LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    BITMAP info{};
    if (plain) GetObject(plain, sizeof info, &info);
    CheckBitmap(plain, 0, 0);
    // The flags change no size checks: a large picture (a run-length one may hold millions of
    // pixels in a few bytes) is loaded once, so that one input stays within the time limit.
    if (int64_t{info.bmWidth} * info.bmHeight > (int64_t{1} << 18)) return 0;
    for (UINT flags : {unsigned{LR_CREATEDIBSECTION}, unsigned{LR_LOADTRANSPARENT | LR_LOADMAP3DCOLORS}})
      CheckBitmap(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, flags | LR_LOADFROMFILE), 0, 0);
    CheckBitmap(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 16, 15, LR_LOADFROMFILE | LR_CREATEDIBSECTION),
                16, 15);
    CheckBitmap(pictavo::gdi::LoadBmpFile(path.c_str(), true), 0, 0);
    CheckBitmap(pictavo::gdi::LoadBmpFile(path.c_str(), false), 0, 0);
    return 0;
  }
  // Icons and cursors: the file's type word says which; the other kind is refused.
  for (bool cursor : {false, true}) {
    DrawIcon(pictavo::gdi::IconFromFileBytes(data, size, cursor, 0, 0));
    DrawIcon(pictavo::gdi::IconFromFileBytes(data, size, cursor, 16, 16));
  }
  return 0;
}
