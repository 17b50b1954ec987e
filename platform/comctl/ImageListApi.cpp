// The image list functions over ImageListData: creation, adding and replacing images, icons,
// copies and loading from bitmaps.
#include <algorithm>
#include <cstring>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/comctl/ImageList.h"
#include "platform/comctl/ImageListData.h"
#include "platform/comctl/SystemImageList.h"
#include "platform/gdi/Gdi.h"

using namespace pictavo::comctl::detail;

namespace {

// The list, locked for the call; false (with the last error) for an unknown handle.
class Locked {
 public:
  // FindImageList gives up the table lock before returning, so waiting here for the list's own
  // mutex does not hold up lookups of other handles. The mutex is a plain std::mutex: a second
  // Locked on the same handle inside the scope of the first would deadlock.
  explicit Locked(HIMAGELIST himl) : m_list(FindImageList(himl)) {
    if (m_list) m_guard = std::unique_lock(m_list->Lock());
  }
  explicit operator bool() const { return m_list != nullptr; }
  ImageListData* operator->() const { return m_list.get(); }
  ImageListData& operator*() const { return *m_list; }

 private:
  // Must stay declared before m_guard. Members are destroyed in reverse order, so the mutex is
  // unlocked before this reference goes, and it may be the last one if another thread destroyed
  // the handle during the call.
  std::shared_ptr<ImageListData> m_list;
  std::unique_lock<std::mutex> m_guard;
};

// Index -1, which some calls take as "append" or "all", fails here too, so those calls must deal
// with it before they ask.
bool CheckIndex(const ImageListData& list, int index) {
  if (index >= 0 && index < list.Count()) return true;
  SetLastError(ERROR_INVALID_INDEX);
  return false;
}

// The colour and mask pictures of an icon (a monochrome icon's mask is twice as tall, its
// image in the lower half).
bool ReadIcon(HICON icon, Picture* image, Picture* mask, bool* alpha) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return false;
  bool ok = true;
  int depth = 0;
  Picture rawMask;
  ok = info.hbmMask && ReadBitmap(info.hbmMask, &rawMask);
  if (ok && info.hbmColor) {
    // The depth is read only from a colour bitmap. For a monochrome icon it stays 0, so such an
    // icon never counts as having alpha.
    ok = ReadBitmap(info.hbmColor, image, &depth);
    *mask = std::move(rawMask);
  } else if (ok) {
    // Monochrome icon: AND mask on top, XOR image below.
    const int h = rawMask.height / 2;
    *mask = Picture(rawMask.width, h);
    *image = Picture(rawMask.width, h);
    // A 32x64 mask bitmap gives h = 32: row 5 of the mask is row 5 of the bitmap, and row 5 of the
    // image is row 37.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < rawMask.width; ++x) {
        mask->At(x, y) = rawMask.At(x, y);
        image->At(x, y) = rawMask.At(x, y + h);
      }
  }
  *alpha = depth == 32;
  // GetIconInfo creates both bitmaps for the caller. That is why a failed read above only clears
  // `ok` instead of returning: the bitmaps are deleted on either path.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return ok;
}

// A COLORREF as a pixel holds it (0x00RRGGBB).
uint32_t ColourKey(COLORREF colour) {
  // RGB(0x11, 0x22, 0x33) is the COLORREF 0x00332211 and becomes 0x00112233. The top byte is
  // dropped, so the result can be compared with a pixel whose alpha byte is masked off.
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096 || initial < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The constructor allocates the bitmaps and cannot return an error, hence the Valid() test
  // before the list gets a handle. A `grow` below 1 is accepted, since the constructor raises it
  // to 1.
  auto list = std::make_shared<ImageListData>(cx, cy, flags, initial, grow);
  if (!list->Valid()) return nullptr;
  return AddImageList(std::move(list));
}

BOOL ImageList_Destroy(HIMAGELIST himl) {
  // System image lists are refused before the table is touched, so a caller that destroys every
  // list it was handed cannot take them away from the rest of the process.
  if (pictavo::comctl::IsSystemImageList(himl)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!RemoveImageList(himl)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST himl) {
  Locked list(himl);
  return list ? list->Count() : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST himl, UINT newCount) {
  Locked list(himl);
  // A count above INT_MAX turns negative in the cast and is rejected by SetCount.
  return list && list->SetCount(static_cast<int>(newCount));
}

int ImageList_Add(HIMAGELIST himl, HBITMAP image, HBITMAP mask) {
  Locked list(himl);
  if (!list) return -1;
  Picture picture;
  Picture maskPicture;
  int depth = 0;
  // A null image fails inside ReadBitmap, while a null mask is allowed and means that none was
  // given.
  if (!ReadBitmap(image, &picture, &depth) || (mask && !ReadBitmap(mask, &maskPicture))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  // The source's own depth is passed on, because ReadBitmap delivers 32-bit pixels whatever the
  // bitmap was. Only a true 32-bit source can have a meaningful alpha byte.
  return list->Add(picture, mask ? &maskPicture : nullptr, depth == 32);
}

int ImageList_AddMasked(HIMAGELIST himl, HBITMAP image, COLORREF maskColor) {
  Locked list(himl);
  if (!list) return -1;
  DIBSECTION dib{};
  // GetObject fills a whole DIBSECTION only for a DIB section; for other bitmaps it returns a
  // smaller size and the copying path below runs. CLR_DEFAULT also goes that way, since its key
  // must first be read from the top-left pixel.
  if (maskColor != CLR_DEFAULT && GetObject(image, sizeof dib, &dib) == sizeof dib && dib.dsBm.bmBits &&
      dib.dsBmih.biBitCount == 32 && dib.dsBmih.biCompression == BI_RGB && dib.dsBm.bmWidth > 0 &&
      dib.dsBm.bmHeight > 0) {
    // A 32-bit DIB section's pixels are read where they lie: a screen-sized drag picture would
    // otherwise be copied out, and its mask made, before the list stores either.
    const ptrdiff_t stride = dib.dsBm.bmWidthBytes / 4;
    const auto* bits = static_cast<const uint32_t*>(dib.dsBm.bmBits);
    // A bottom-up section stores its last row first. With 3 rows the top one starts at bits + 2 *
    // stride, and the negative stride passed below then walks down the picture towards lower
    // addresses.
    const uint32_t* top = dib.dsBmih.biHeight < 0 ? bits : bits + stride * (dib.dsBm.bmHeight - 1);
    return list->AddKeyed(top, dib.dsBm.bmWidth, dib.dsBm.bmHeight,
                          dib.dsBmih.biHeight < 0 ? stride : -stride, ColourKey(maskColor));
  }
  Picture picture;
  if (!ReadBitmap(image, &picture)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  if (picture.Empty()) return -1;
  const uint32_t key = maskColor == CLR_DEFAULT ? (picture.At(0, 0) & 0x00FFFFFF) : ColourKey(maskColor);
  Picture mask(picture.width, picture.height);
  // Alpha bytes are ignored in the comparison and cleared in what is kept, so this path gives the
  // same pixels as AddKeyed: keyed ones become 0 and the others 0x00RRGGBB.
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    if ((picture.pixels[i] & 0x00FFFFFF) == key) {
      mask.pixels[i] = kTransparentMask;
      picture.pixels[i] = 0;
    } else {
      picture.pixels[i] &= 0x00FFFFFF;
    }
  }
  // Without a mask plane the keyed pixels simply stay black. The alpha flag is false because the
  // loop above has cleared every alpha byte.
  return list->Add(picture, list->Masked() ? &mask : nullptr, false);
}

int pictavo::comctl::ImageListAddShapes(HIMAGELIST himl, const RECT* shapes, int count, COLORREF colour) {
  Locked list(himl);
  if (!list) return -1;
  // A null `shapes` is fine with a count of 0, which adds an image with nothing drawn in it. A
  // negative count has to be stopped here, as the cast to size_t would turn it into a huge span.
  if (count < 0 || (count > 0 && shapes == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  return list->AddShape(std::span<const RECT>(shapes, static_cast<size_t>(count)), ColourKey(colour));
}

int ImageList_ReplaceIcon(HIMAGELIST himl, int index, HICON icon) {
  Locked list(himl);
  if (!list) return -1;
  if (index != -1 && !CheckIndex(*list, index)) return -1;
  Picture image;
  Picture mask;
  bool alpha = false;
  if (!ReadIcon(icon, &image, &mask, &alpha)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  // Icons carry straight alpha (when they carry any); the list keeps it premultiplied.
  alpha = alpha &&
          std::any_of(image.pixels.begin(), image.pixels.end(), [](uint32_t px) { return (px >> 24) != 0; });
  // Premultiplying comes before scaling, and only when some pixel has a non-zero alpha. A 32-bit
  // icon with alpha 0 throughout would otherwise have all its colours multiplied to black.
  image = Scaled(alpha ? Premultiplied(std::move(image)) : image, list->Cx(), list->Cy());
  mask = Scaled(mask, list->Cx(), list->Cy());
  // Appending first adds a blank slot of exactly the list's size, so Add counts one image, and
  // then shares the Store below with replacing. If the grid cannot grow, the list is left as it
  // was.
  if (index == -1) {
    // One image even when the icon is wider than the image size.
    index = list->Add(Picture(list->Cx(), list->Cy()), nullptr, false);
    if (index < 0) return -1;
  }
  list->Store(index, image, 0, &mask, alpha);
  return index;
}

BOOL ImageList_Replace(HIMAGELIST himl, int index, HBITMAP image, HBITMAP mask) {
  Locked list(himl);
  if (!list || !CheckIndex(*list, index)) return FALSE;
  Picture picture;
  Picture maskPicture;
  int depth = 0;
  if (!ReadBitmap(image, &picture, &depth) || (mask && !ReadBitmap(mask, &maskPicture))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Nothing is scaled here, unlike for an icon: Store takes the top-left part of the bitmap that
  // fits the image size and fills the rest with black.
  list->Store(index, picture, 0, mask ? &maskPicture : nullptr, depth == 32);
  return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST himl, int index) {
  Locked list(himl);
  if (!list) return FALSE;
  if (!list->Remove(index)) {
    SetLastError(ERROR_INVALID_INDEX);
    return FALSE;
  }
  return TRUE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST himl, int index, IMAGEINFO* info) {
  Locked list(himl);
  if (!list || !CheckIndex(*list, index)) return FALSE;
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *info = IMAGEINFO{};
  // Both bitmaps are the list's whole grids, not copies of one image; rcImage picks out the slot.
  // They still belong to the list, so the caller must not delete them.
  info->hbmImage = list->ImageBitmap();
  info->hbmMask = list->Masked() ? list->MaskBitmap() : nullptr;
  info->rcImage = list->ImageRect(index);
  return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  Locked list(himl);
  if (!list) return FALSE;
  if (cx) *cx = list->Cx();
  if (cy) *cy = list->Cy();
  return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy) {
  if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Locked list(himl);
  if (!list) return FALSE;
  // The images are dropped even if the new bitmaps cannot be allocated; the call then reports
  // failure through Valid().
  list->SetSize(cx, cy);
  return list->Valid();
}

COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF color) {
  Locked list(himl);
  if (!list) return CLR_NONE;
  const COLORREF old = list->BkColor();
  list->SetBkColor(color);
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST himl) {
  Locked list(himl);
  return list ? list->BkColor() : CLR_NONE;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST himl, int image, int overlay) {
  Locked list(himl);
  if (!list) return FALSE;
  // CheckIndex sets ERROR_INVALID_INDEX for a bad image, but the caller sees
  // ERROR_INVALID_PARAMETER, which is set after it.
  if (overlay < 1 || overlay > 15 || !CheckIndex(*list, image)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  list->SetOverlay(overlay, image);
  return TRUE;
}

HIMAGELIST ImageList_Merge(HIMAGELIST himl1, int i1, HIMAGELIST himl2, int i2, int dx, int dy) {
  Picture a;
  Picture b;
  UINT flags = ILC_MASK | ILC_COLOR32;
  {
    // Each source is copied out under its own lock, and the first lock is released before the
    // second is taken. This lets both handles name the same list and rules out a deadlock with a
    // merge in the opposite order.
    Locked first(himl1);
    if (!first || !CheckIndex(*first, i1)) return nullptr;
    a = first->ImagePicture(i1);
  }
  {
    Locked second(himl2);
    if (!second || !CheckIndex(*second, i2)) return nullptr;
    b = second->ImagePicture(i2);
  }
  // The canvas is the bounding box of both images. For two 16x16 images with dx = -4, left is -4
  // and the width is max(16, 12) + 4 = 20; the first image lands at x = 4 and the second at x = 0.
  const int left = std::min(0, dx);
  const int top = std::min(0, dy);
  const int width = std::max(a.width, dx + b.width) - left;
  const int height = std::max(a.height, dy + b.height) - top;
  Picture merged(width, height);
  auto put = [&](const Picture& p, int ox, int oy) {
    // Source over destination, both premultiplied.
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const uint32_t px = p.At(x, y);
        const uint32_t keep = 255 - (px >> 24);
        uint32_t& out = merged.At(x + ox, y + oy);
        auto channel = [&](int shift) {
          return std::min<uint32_t>(255, ((px >> shift) & 0xFF) + ((out >> shift) & 0xFF) * keep / 255)
                 << shift;
        };
        out = channel(24) | channel(16) | channel(8) | channel(0);
      }
  };
  put(a, -left, -top);
  put(b, dx - left, dy - top);
  Picture mask(width, height);
  for (size_t i = 0; i < merged.pixels.size(); ++i)
    mask.pixels[i] = (merged.pixels[i] >> 24) ? 0 : kTransparentMask;
  auto list = std::make_shared<ImageListData>(width, height, flags, 1, 1);
  if (!list->Valid()) return nullptr;
  // The mask comes from the merged alpha and is needed even so: if nothing visible was merged,
  // Store finds no alpha at all, and the mask alone keeps the image transparent.
  list->Add(merged, &mask, true);
  return AddImageList(std::move(list));
}

BOOL ImageList_Copy(HIMAGELIST himlDst, int iDst, HIMAGELIST himlSrc, int iSrc, UINT flags) {
  // One list means one mutex, which must be locked only once, so this case cannot share the
  // two-list path below.
  if (himlDst == himlSrc) {
    Locked list(himlDst);
    if (!list || !CheckIndex(*list, iDst) || !CheckIndex(*list, iSrc)) return FALSE;
    if (flags & ILCF_SWAP)
      list->SwapImages(iDst, iSrc);
    else
      list->CopyImage(iDst, *list, iSrc);
    return TRUE;
  }
  auto dst = FindImageList(himlDst);
  auto src = FindImageList(himlSrc);
  if (!dst || !src) return FALSE;
  // scoped_lock takes both mutexes without risk of deadlock, so two threads may copy between the
  // same lists in opposite directions. The shared pointers above keep both lists alive meanwhile.
  std::scoped_lock lock(dst->Lock(), src->Lock());
  if (!CheckIndex(*dst, iDst) || !CheckIndex(*src, iSrc)) return FALSE;
  if (dst->Cx() != src->Cx() || dst->Cy() != src->Cy()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (flags & ILCF_SWAP) {
    // The destination's image is saved before CopyImage overwrites it. Its mask and alpha flag are
    // saved along with it, because Store needs all three to rebuild the image in the other list.
    const Picture image = dst->ImagePicture(iDst);
    const Picture mask = dst->MaskPicture(iDst);
    const bool alpha = dst->HasAlpha(iDst);
    dst->CopyImage(iDst, *src, iSrc);
    src->Store(iSrc, image, 0, &mask, alpha);
  } else {
    dst->CopyImage(iDst, *src, iSrc);
  }
  return TRUE;
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST himl) {
  Locked list(himl);
  if (!list) return nullptr;
  auto copy =
      std::make_shared<ImageListData>(list->Cx(), list->Cy(), list->Flags(), list->Count(), list->Grow());
  // CopyImage writes into existing slots only, so the count has to be set before the loop below.
  if (!copy->Valid() || !copy->SetCount(list->Count())) return nullptr;
  for (int i = 0; i < list->Count(); ++i) copy->CopyImage(i, *list, i);
  copy->SetBkColor(list->BkColor());
  for (int overlay = 1; overlay <= 15; ++overlay) copy->SetOverlay(overlay, list->Overlay(overlay));
  return AddImageList(std::move(copy));
}

HIMAGELIST ImageList_LoadImageA(HINSTANCE instance, LPCSTR name, int cx, int grow, COLORREF maskColor,
                                UINT type, UINT flags) {
  if (type != IMAGE_BITMAP) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  // LR_SHARED is removed because the bitmap is deleted below, which is not allowed for a shared
  // one.
  auto bitmap = static_cast<HBITMAP>(LoadImage(instance, name, IMAGE_BITMAP, 0, 0, flags & ~LR_SHARED));
  if (!bitmap) return nullptr;
  BITMAP bm{};
  GetObject(bitmap, sizeof bm, &bm);
  const int height = std::abs(bm.bmHeight);
  // A 64x16 bitmap with cx = 0 gives cx = 16 and so four square images. A bitmap narrower than one
  // image is refused.
  if (cx <= 0) cx = height;
  if (cx <= 0 || bm.bmWidth < cx) {
    DeleteObject(bitmap);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const bool masked = maskColor != CLR_NONE;
  const UINT depth = bm.bmBitsPixel == 32 ? ILC_COLOR32 : ILC_COLOR24;
  HIMAGELIST himl = ImageList_Create(cx, height, depth | (masked ? ILC_MASK : 0), bm.bmWidth / cx, grow);
  if (himl) {
    const int added =
        masked ? ImageList_AddMasked(himl, bitmap, maskColor) : ImageList_Add(himl, bitmap, nullptr);
    // A list that could not be filled is destroyed, so the caller gets either a filled list or
    // null.
    if (added < 0) {
      ImageList_Destroy(himl);
      himl = nullptr;
    }
  }
  DeleteObject(bitmap);
  return himl;
}
