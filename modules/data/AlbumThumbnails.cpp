// Albums in the album list: the cover slide of a photo album, the first clip of a video album,
// and the clips' thumbnails.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "modules/data/ClipThumbnails.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/ProjectMedia.h"
#include "modules/data/Thumbnail.h"
#include "modules/log/Log.h"
#include "platform/gdi/Gdi.h"
#include "platform/media/VideoReader.h"

BOOL CDVDAlbumImage::DrawThumbnail(HDC dc, const RECT& rect, POINT offset, SIZE size, int fillBox, int fit) {
  CDVDImage* cover = m_pAlbumImage != nullptr ? m_pAlbumImage : GetImage(0);
  if (cover == nullptr) return FALSE;
  // The album list asks for one picture per album: made here when the photo list never did.
  if (!cover->HasThumbnail()) cover->UpdateThumbnail();
  return cover->DrawThumbnail(dc, rect, offset, size, fillBox, fit);
}

BOOL CDVDAlbumMovie::DrawThumbnail(HDC dc, const RECT& rect, POINT offset, SIZE size, int fillBox, int fit) {
  _DV_LIST_ITEM_DATA* item = Get_pVideoItemData(0);
  // The album's picture is wanted before the clips' thumbnails came after an open: its first
  // clip's is made here, once.
  if (item != nullptr && item->pThumbBits == nullptr && !item->bThumbTried) {
    item->bThumbTried = TRUE;
    if (pictavo::data::FileExists(pictavo::data::ClipThumbnailFile(*item).c_str()))
      MakeVideoItemThumbnail(item);
  }
  if (dc == nullptr || item == nullptr || item->pThumbBits == nullptr || size.cx <= 0 || size.cy <= 0)
    return FALSE;
  const RECT box{rect.left + offset.x, rect.top + offset.y, rect.left + offset.x + size.cx,
                 rect.top + offset.y + size.cy};
  if (fillBox) pictavo::gdi::FillSolidRect(dc, box, RGB(0, 0, 0));
  RECT place{};
  if (!CDVDImage::CalcZoomRect(box, SIZE{item->nThumbWidth, item->nThumbHeight}, &place, fit ? 1 : 2))
    return FALSE;
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
  SetStretchBltMode(dc, HALFTONE);
  StretchDIBits(dc, place.left, place.top, place.right - place.left, place.bottom - place.top, 0, 0,
                item->nThumbWidth, item->nThumbHeight, item->pThumbBits, &item->bmiThumb, DIB_RGB_COLORS,
                SRCCOPY);
  RestoreDC(dc, saved);
  return TRUE;
}

BOOL CDVDAlbumMovie::MakeVideoItemThumbnail(_DV_LIST_ITEM_DATA* item) {
  if (item == nullptr) return FALSE;
  const auto thumbnail = pictavo::data::MakeClipThumbnail(pictavo::data::ClipThumbnailFile(*item),
                                                          pictavo::data::ClipThumbnailTime(*item));
  if (!thumbnail) return FALSE;
  pictavo::data::SetClipThumbnail(*item, *thumbnail);
  return TRUE;
}
