/*
 * Draws thumbnails from a cache of scaled bitmaps keyed by the clip's address. Draw fits the
 * thumbnail into the tile, rescales it if its source, content or target size differs from what the
 * entry recorded, then blits the bitmap. Entries stay until Clear.
 */
#include "albums/ClipTilePictures.h"

#include <functional>
#include <string_view>

#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDImage.h"

namespace {

size_t PrintOf(const _DV_LIST_ITEM_DATA& clip) {
  // Rows of a 24-bit bitmap are padded to four bytes: a width of 5 needs 15 bytes and takes 16.
  // Draw has already ruled out sizes of zero or less.
  const size_t stride = static_cast<size_t>((clip.nThumbWidth * 3 + 3) & ~3);
  return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(clip.pThumbBits),
                                                        stride * static_cast<size_t>(clip.nThumbHeight)));
}

}  // namespace

void CClipTilePictures::Draw(CDC* pDC, const _DV_LIST_ITEM_DATA& clip, const RECT& box) {
  if (clip.pThumbBits == nullptr || clip.nThumbWidth <= 0 || clip.nThumbHeight <= 0) return;
  RECT place = box;
  CDVDImage::CalcZoomRect(box, SIZE{clip.nThumbWidth, clip.nThumbHeight}, &place, 1);
  const SIZE size{place.right - place.left, place.bottom - place.top};
  pDC->FillSolidRect(&box, RGB(0, 0, 0));
  if (size.cx <= 0 || size.cy <= 0) return;
  // Any replacement of the thumbnail shows: its bits are compared by a print of their content,
  // which costs a few microseconds where scaling them cost a millisecond.
  const size_t print = PrintOf(clip);
  Picture& picture = m_pictures[&clip];
  CDC memory;
  memory.CreateCompatibleDC(pDC);
  // The content print also catches new pixels written into the same buffer, where pointer and size
  // stay equal.
  if (picture.bitmap.GetSafeHandle() == nullptr || picture.source != clip.pThumbBits ||
      picture.width != clip.nThumbWidth || picture.height != clip.nThumbHeight || picture.print != print ||
      picture.size.cx != size.cx || picture.size.cy != size.cy) {
    picture.bitmap.DeleteObject();
    picture.bitmap.CreateCompatibleBitmap(pDC, size.cx, size.cy);
    CBitmap* old = memory.SelectObject(&picture.bitmap);
    const int mode = memory.SetStretchBltMode(HALFTONE);
    ::StretchDIBits(memory.GetSafeHdc(), 0, 0, size.cx, size.cy, 0, 0, clip.nThumbWidth, clip.nThumbHeight,
                    clip.pThumbBits, &clip.bmiThumb, DIB_RGB_COLORS, SRCCOPY);
    memory.SetStretchBltMode(mode);
    // A bitmap can't be deleted, or selected into another context, while it is still selected
    // here.
    memory.SelectObject(old);
    picture.source = clip.pThumbBits;
    picture.width = clip.nThumbWidth;
    picture.height = clip.nThumbHeight;
    picture.print = print;
    picture.size = size;
  }
  CBitmap* old = memory.SelectObject(&picture.bitmap);
  pDC->BitBlt(place.left, place.top, size.cx, size.cy, &memory, 0, 0, SRCCOPY);
  memory.SelectObject(old);
}
