// Icons: a colour bitmap and a monochrome AND mask (or a 32-bit colour bitmap with alpha).
#include <algorithm>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/IconObject.h"
#include "platform/gdi/Raster.h"

namespace pictavo::gdi {
namespace {

// Makes an independent copy, monochrome or 32-bit. Rows hold one 32-bit element per pixel for both
// kinds, so the same row copy serves either.
std::shared_ptr<BitmapObject> CopyBitmap(const BitmapObject& source) {
  auto copy = BitmapObject::CreateDevice(source.Width(), source.Height(), source.IsMonoDevice() ? 1 : 32);
  if (!copy) return nullptr;
  for (int y = 0; y < source.Height(); ++y)
    std::copy_n(source.surface->Row(y).data(), source.Width(), copy->surface->Row(y).data());
  return copy;
}

}  // namespace

SIZE IconSize(HICON handle) {
  auto icon = FindAs<IconObject>(handle, ObjectKind::Icon);
  if (!icon) {
    SetLastError(ERROR_INVALID_HANDLE);
    return SIZE{0, 0};
  }
  if (icon->color) return SIZE{icon->color->Width(), icon->color->Height()};
  // Without a colour bitmap the mask stacks two images: a 32 x 64 mask is a 32 x 32 icon.
  return SIZE{icon->mask->Width(), icon->mask->Height() / 2};
}

// A 32-bit image whose top bytes are all zero counts as having no alpha, since blending it would
// draw nothing; such an icon goes through the mask instead. The scan may read the whole image, so
// Create keeps the result in the alpha field for drawing.
bool IconObject::HasAlpha() const {
  if (!color || color->bitsPerPixel != 32) return false;
  for (int y = 0; y < color->Height(); ++y)
    for (uint32_t p : color->surface->Row(y))
      if (p >> 24) return true;
  return false;
}

// Builds the icon from private copies, so later changes to the caller's bitmaps do not reach it.
// Returns null when a copy cannot be made or the colour and mask sizes differ.
std::shared_ptr<IconObject> IconObject::Create(const BitmapObject* colorBitmap, const BitmapObject& mask,
                                               bool isIcon, POINT hotspot) {
  auto icon = std::make_shared<IconObject>();
  icon->isIcon = isIcon;
  const_cast<BitmapObject&>(mask).BeginAccess();
  icon->mask = CopyBitmap(mask);
  if (colorBitmap) {
    const_cast<BitmapObject*>(colorBitmap)->BeginAccess();
    icon->color = CopyBitmap(*colorBitmap);
    if (!icon->color) return nullptr;
  }
  if (!icon->mask) return nullptr;
  // Drawing reads both images at the mask's size.
  if (icon->color && (icon->color->Width() != mask.Width() || icon->color->Height() != mask.Height())) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  icon->width = mask.Width();
  icon->height = colorBitmap ? mask.Height() : mask.Height() / 2;
  // An icon's hotspot is its centre, (16, 16) for 32 x 32, whatever was passed in; only a cursor
  // keeps the given one.
  icon->hotspot = isIcon ? POINT{icon->width / 2, icon->height / 2} : hotspot;
  // Must follow the colour copy, which HasAlpha reads.
  icon->alpha = icon->HasAlpha();
  return icon;
}

// Scales the icon by picking the nearest source pixel, then either blends by alpha or combines AND
// mask and XOR image, within the DC's clip.
void DrawIconInto(DeviceContext& dc, const IconObject& icon, int x, int y, int cx, int cy, UINT flags) {
  if (cx <= 0) cx = icon.width;
  if (cy <= 0) cy = icon.height;
  if (icon.width <= 0 || icon.height <= 0) return;
  DrawScope scope(dc);
  if (!scope) return;
  RECT d{dc.SurfaceX(x), dc.SurfaceY(y), dc.SurfaceX(x + cx), dc.SurfaceY(y + cy)};
  bool mono = dc.IsMonochrome();
  Surface& target = scope.Target();
  const Surface& maskSurface = *icon.mask->surface;
  const Surface* colorSurface = icon.color ? icon.color->surface.get() : nullptr;
  // In a monochrome icon 32 high, row 5 takes its mask from row 5 and its image from row 37.
  int colorOffset = icon.color ? 0 : icon.height;  // a monochrome icon keeps its XOR image below the mask
  ForEachClipped(scope.Clip(), d, [&](int left, int top, int right, int bottom) {
    for (int yy = top; yy < bottom; ++yy) {
      // Samples at pixel centres, measured from the whole destination rather than the clipped
      // piece, so the pieces join up. Shrinking 32 rows to 16 reads row (2*0+1)*32/32 = 1 first
      // and 31*32/32 = 31 last, so the index stays inside the image. The 64-bit products keep
      // large sizes from overflowing.
      int sy = static_cast<int>((int64_t{2} * (yy - d.top) + 1) * icon.height / (int64_t{2} * cy));
      const uint32_t* maskRow = maskSurface.Row(sy).data();
      const uint32_t* colorRow =
          colorSurface ? colorSurface->Row(sy).data() : maskSurface.Row(sy + colorOffset).data();
      uint32_t* row = target.Row(yy).data();
      for (int xx = left; xx < right; ++xx) {
        int sx = static_cast<int>((int64_t{2} * (xx - d.left) + 1) * icon.width / (int64_t{2} * cx));
        uint32_t c = colorRow[sx];
        uint32_t& p = row[xx];
        // Alpha applies only when both image and mask are asked for; with one flag alone the icon
        // is drawn by the plain steps below.
        if (icon.alpha && (flags & DI_IMAGE) && (flags & DI_MASK)) {
          // Straight (not premultiplied) alpha.
          uint32_t a = c >> 24, out = p & 0xFF000000u;
          for (int shift = 0; shift < 24; shift += 8) {
            uint32_t sc = (c >> shift) & 0xFF, dc0 = (p >> shift) & 0xFF;
            // Adding 127 rounds to nearest: source 200 over 100 at alpha 128 gives (25600 + 12700
            // + 127) / 255 = 150. The target's top byte is kept.
            out |= ((sc * a + dc0 * (255 - a) + 127) / 255) << shift;
          }
          p = mono ? ToMono(out) : out;
          continue;
        }
        // A set mask pixel keeps the target and a clear one blacks it out, leaving the top byte
        // alone.
        if (flags & DI_MASK) p &= (maskRow[sx] & kRgbMask) ? 0xFFFFFFFFu : 0xFF000000u;
        if (flags & DI_IMAGE) {
          uint32_t value = mono ? ToMono(c) : (c & kRgbMask);
          // After the mask step, XOR puts the image on the blacked-out pixels. Where the mask kept
          // the target, black leaves it as it is and white inverts it. Without the mask step the
          // image simply replaces the colour.
          p = (flags & DI_MASK) ? (p ^ value) : ((p & 0xFF000000u) | value);
        }
      }
    }
    scope.Touch(RECT{left, top, right, bottom});
  });
}

}  // namespace pictavo::gdi

using namespace pictavo::gdi;

HICON CreateIconIndirect(ICONINFO* info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto mask = FindAs<BitmapObject>(info->hbmMask, ObjectKind::Bitmap);
  auto color = info->hbmColor ? FindAs<BitmapObject>(info->hbmColor, ObjectKind::Bitmap) : nullptr;
  // A colour handle that is given but is not a bitmap must fail here; passed on as null, it would
  // make Create treat the mask as a double-height monochrome one.
  if (!mask || (info->hbmColor && !color)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto icon = IconObject::Create(color.get(), *mask, info->fIcon != 0,
                                 POINT{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)});
  return icon ? static_cast<HICON>(InsertObject(icon)) : nullptr;
}

BOOL GetIconInfo(HICON handle, ICONINFO* info) {
  auto icon = FindAs<IconObject>(handle, ObjectKind::Icon);
  if (!icon || !info) {
    SetLastError(icon ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  info->fIcon = icon->isIcon;
  info->xHotspot = static_cast<DWORD>(icon->hotspot.x);
  info->yHotspot = static_cast<DWORD>(icon->hotspot.y);
  // The caller owns (and deletes) copies of the bitmaps.
  auto copy = [](const std::shared_ptr<BitmapObject>& b) -> HBITMAP {
    if (!b) return nullptr;
    auto c = BitmapObject::CreateDevice(b->Width(), b->Height(), b->IsMonoDevice() ? 1 : 32);
    if (!c) return nullptr;
    for (int y = 0; y < b->Height(); ++y)
      std::copy_n(b->surface->Row(y).data(), b->Width(), c->surface->Row(y).data());
    return static_cast<HBITMAP>(InsertObject(c));
  };
  // A monochrome icon gives its full double-height mask and a null hbmColor, the form
  // CreateIconIndirect takes back.
  info->hbmMask = copy(icon->mask);
  info->hbmColor = copy(icon->color);
  return TRUE;
}

BOOL DestroyIcon(HICON icon) {
  // The kind check keeps this from removing the handle of a pen, bitmap or other object.
  if (!FindAs<IconObject>(icon, ObjectKind::Icon)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Only the handle goes: a draw in progress holds its own reference, and copies from CopyIcon
  // keep the shared pixels alive.
  return RemoveObject(icon) ? TRUE : FALSE;
}

// An object stores a single handle, so the copy needs its own IconObject; each handle can then be
// destroyed separately.
HICON CopyIcon(HICON handle) {
  auto icon = FindAs<IconObject>(handle, ObjectKind::Icon);
  if (!icon) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Icons never change after creation, so the copy shares the pixels.
  auto copy = std::make_shared<IconObject>();
  copy->color = icon->color;
  copy->mask = icon->mask;
  copy->width = icon->width;
  copy->height = icon->height;
  copy->hotspot = icon->hotspot;
  copy->isIcon = icon->isIcon;
  copy->alpha = icon->alpha;
  return static_cast<HICON>(InsertObject(copy));
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON handle, int cx, int cy, UINT step, HBRUSH flickerFree,
                UINT flags) {
  auto icon = FindAs<IconObject>(handle, ObjectKind::Icon);
  if (!icon) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Flags that name neither image nor mask would draw nothing, so they are taken as both.
  if ((flags & DI_NORMAL) == 0) flags |= DI_NORMAL;
  if (flickerFree) {
    // Drawn over the brush in one step, as the platform does through an off-screen bitmap.
    RECT r{x, y, x + (cx > 0 ? cx : icon->width), y + (cy > 0 ? cy : icon->height)};
    // Uses the same size defaults as DrawIconInto, so the fill covers the icon's rectangle, and
    // must come first or it would paint over the icon.
    FillRect(hdc, &r, flickerFree);
  }
  DcLock dc(hdc);
  if (!dc) return FALSE;
  DrawIconInto(*dc, *icon, x, y, cx, cy, flags);
  return TRUE;
}

// Draws at the icon's own size.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  // Zero sizes select the icon's stored width and height, and the null brush skips the background
  // fill.
  return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}
