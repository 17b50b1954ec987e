// A slide in lists: its cached thumbnail, drawing it into a box, its file name under a tile.
#include <algorithm>
#include <string>
#include <string_view>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/ProjectMedia.h"
#include "modules/data/Thumbnail.h"
#include "modules/image/CxImage.h"
#include "modules/log/Log.h"
#include "platform/base/ShownName.h"
#include "platform/gdi/Gdi.h"

// Both size arguments are ignored. The shared pointer from the cache is gone once this returns, so
// the raw pointer lasts only as long as something else holds the decoded picture. Code that must
// keep the picture while it works takes the shared pointer, as DrawThumbnail does.
CxImage* CDVDImage::GetThumbnail(int, int) const {
  return pictavo::data::ThumbnailCache::Instance().Get(this, m_thumbnail).get();
}

// Packs the picture, stores the packed form through the other overload, then hands the decoded
// picture to the cache. An invalid picture or a failed encoding leaves the slide's present
// thumbnail as it was.
void CDVDImage::SetThumbnail(std::unique_ptr<CxImage> thumbnail, DWORD look) {
  if (!thumbnail || !thumbnail->IsValid()) return;
  pictavo::data::PackedThumbnail packed = pictavo::data::PackThumbnail(*thumbnail);
  if (!packed) {
    WriteErrorLog("Thumbnail of %s: cannot be encoded", m_strPathName.GetString());
    return;
  }
  // Passed as a copy, not moved, because the same packed handle is needed again for the cache
  // entry below.
  SetThumbnail(packed, look);
  // Just made, so likely drawn next: kept decoded as it came.
  pictavo::data::ThumbnailCache::Instance().Put(this, packed, std::shared_ptr<CxImage>(std::move(thumbnail)));
}

// The picture, its look and the file's stamp change together, since later checks compare the stamp
// with the file on disk. Storing a picture also clears the unreadable reason.
void CDVDImage::SetThumbnail(pictavo::data::PackedThumbnail thumbnail, DWORD look) {
  if (!thumbnail) return;
  m_thumbnail = std::move(thumbnail);
  m_dwThumbnailLook = look;
  m_thumbnailFileStamp = pictavo::data::FileStamp(m_strPathName);
  m_strUnreadable.Empty();
}

void CDVDImage::DropThumbnail() {
  m_thumbnail.reset();
  pictavo::data::ThumbnailCache::Instance().Forget(this);
}

// With the path "/a/b.jpg", the reason "/a/b.jpg: bad header" is stored as "bad header". A null or
// empty reason becomes a general text, so the stored reason is not left blank.
void CDVDImage::SetUnreadable(LPCTSTR reason) {
  std::string_view why = reason != nullptr ? reason : "";
  // Decoders name the file first; the slide's path is shown beside the reason anyway.
  const std::string_view path = m_strPathName.View();
  // The length must exceed the path plus two, so a reason made of just the path and ": " is kept
  // whole instead of being cut to nothing.
  if (!path.empty() && why.size() > path.size() + 2 && why.substr(0, path.size()) == path &&
      why.substr(path.size(), 2) == ": ")
    why.remove_prefix(path.size() + 2);
  m_strUnreadable = why.empty() ? CString("cannot be read") : CString(std::string(why).c_str());
  m_unreadableFileStamp = pictavo::data::FileStamp(m_strPathName);
}

// Facts that are missing do not erase known ones: a zero or negative side leaves both sides alone,
// and a null or empty date leaves the earlier date.
void CDVDImage::SetFileFacts(int width, int height, LPCTSTR dateTime) {
  if (width > 0 && height > 0) {
    m_nWidth = width;
    m_nHeight = height;
  }
  if (dateTime != nullptr && *dateTime != '\0') {
    m_strPhotoDateTime = dateTime;
    m_bDateRead = TRUE;
  }
}

// On failure the reason is recorded but the old packed thumbnail stays. DrawThumbnail looks for a
// picture first, so it goes on drawing the old one and shows the broken mark only when there is
// none.
BOOL CDVDImage::UpdateThumbnail() {
  if (IsThumbnailCurrent()) return TRUE;
  const pictavo::data::ThumbnailRecipe recipe = pictavo::data::RecipeOf(*this);
  pictavo::data::ThumbnailResult made = pictavo::data::MakeThumbnail(recipe);
  if (!made.picture) {
    WriteErrorLog("Thumbnail of %s: %s", recipe.path.c_str(), made.error.c_str());
    SetUnreadable(made.error.c_str());
    return FALSE;
  }
  // The look comes from the recipe the picture was made from, not from the slide's state after
  // decoding.
  SetThumbnail(std::move(made.picture), recipe.look);
  SetFileFacts(made.width, made.height, made.dateTime);
  return TRUE;
}

BOOL CDVDImage::UpdateThumbnailIfFileChanged() {
  // The stamp matters only while a thumbnail is held; without one, the call below decides by
  // itself.
  if (HasThumbnail() && pictavo::data::FileStamp(m_strPathName) != m_thumbnailFileStamp)
    m_dwThumbnailLook = 0;  // out of date: the old picture still draws until the new one comes
  return UpdateThumbnail();
}

namespace {

// A torn picture: a framed sheet with a hill and a sun, split by a red zigzag, in the middle
// of the box; drawn where an unreadable photo's thumbnail would be.
void DrawBrokenPictureMark(HDC dc, const RECT& box) {
  // The mark takes three fifths of the shorter side. A box of 100 by 80 gives a sheet 48 wide and
  // 36 high, placed at 26, 22 from the box's corner. A shorter side of 13 gives 7, which is too
  // small to draw.
  const int side = std::min(box.right - box.left, box.bottom - box.top) * 3 / 5;
  if (side < 8) return;
  const int w = side, h = side * 3 / 4;
  const int left = (box.left + box.right - w) / 2, top = (box.top + box.bottom - h) / 2;
  const RECT sheet{left, top, left + w, top + h};
  pictavo::gdi::FillSolidRect(dc, sheet, RGB(96, 96, 96));
  const RECT inside{left + 1, top + 1, left + w - 1, top + h - 1};
  pictavo::gdi::FillSolidRect(dc, inside, RGB(250, 250, 250));
  // With no pen, the sun and the hill are filled without an outline.
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  HBRUSH sky = CreateSolidBrush(RGB(230, 180, 40));
  HGDIOBJ oldBrush = SelectObject(dc, sky);
  // For a sheet 48 wide the sun is 8 across, with its right edge 8 short of the sheet's right
  // edge.
  const int sun = std::max(3, w / 6);
  Ellipse(dc, left + w - sun * 2, top + sun / 2 + 1, left + w - sun, top + sun * 3 / 2 + 1);
  HBRUSH hill = CreateSolidBrush(RGB(90, 150, 90));
  SelectObject(dc, hill);
  const POINT land[] = {{left + 1, top + h - 1},
                        {left + w / 3, top + h / 2},
                        {left + w * 3 / 5, top + h * 3 / 4},
                        {left + w - 1, top + h / 3},
                        {left + w - 1, top + h - 1}};
  Polygon(dc, land, static_cast<int>(std::size(land)));
  // A GDI object must not be deleted while selected, so the old brush goes back before both
  // brushes are freed. The pen below follows the same order.
  SelectObject(dc, oldBrush);
  DeleteObject(hill);
  DeleteObject(sky);
  HPEN crack = CreatePen(PS_SOLID, std::max(2, w / 24), RGB(200, 30, 30));
  SelectObject(dc, crack);
  // The line starts one pixel above the sheet and ends one below it, so the crack crosses both
  // edges.
  const POINT zigzag[] = {{left + w / 2 + w / 10, top - 1},
                          {left + w / 2 - w / 12, top + h / 4},
                          {left + w / 2 + w / 12, top + h / 2},
                          {left + w / 2 - w / 10, top + h * 3 / 4},
                          {left + w / 2 + w / 20, top + h + 1}};
  Polyline(dc, zigzag, static_cast<int>(std::size(zigzag)));
  SelectObject(dc, oldPen);
  DeleteObject(crack);
}

}  // namespace

BOOL CDVDImage::DrawThumbnail(HDC dc, const RECT& rect, POINT offset, SIZE size, int fillBox, int fit) const {
  if (dc == nullptr || size.cx <= 0 || size.cy <= 0) return FALSE;
  RECT box{rect.left + offset.x, rect.top + offset.y, rect.left + offset.x + size.cx,
           rect.top + offset.y + size.cy};
  // A plain colour slide needs no picture, so it is drawn before the cache is asked and whatever
  // fillBox says.
  if (m_nImageType == DVD_IMAGE_BLANK_COLOR) {
    pictavo::gdi::FillSolidRect(dc, box, m_clrBackground);
    return TRUE;
  }
  // Held while drawing: a disc worker draws album covers too.
  const std::shared_ptr<CxImage> thumbnail = pictavo::data::ThumbnailCache::Instance().Get(this, m_thumbnail);
  if (!thumbnail || !thumbnail->IsValid()) {
    // FALSE here means there is no picture yet and no known failure; nothing has been painted, not
    // even the background.
    if (!IsUnreadable()) return FALSE;
    if (fillBox) pictavo::gdi::FillSolidRect(dc, box, Get_clrAlbumBG());
    DrawBrokenPictureMark(dc, box);
    return TRUE;
  }
  if (fillBox) pictavo::gdi::FillSolidRect(dc, box, Get_clrAlbumBG());
  const SIZE picture{static_cast<LONG>(thumbnail->GetWidth()), static_cast<LONG>(thumbnail->GetHeight())};
  RECT place{};
  if (!CalcZoomRect(box, picture, &place, fit ? 1 : 2)) return FALSE;
  return thumbnail->Draw(dc, place, &box, true) != 0;
}

BOOL CDVDImage::DrawFileDesc(HDC dc, POINT origin) const {
  if (dc == nullptr) return FALSE;
  std::string_view path = m_strPathName.View();
  const size_t slash = path.find_last_of("/\\");
  // Its directional controls shown: a name cannot pass for another.
  const std::string name =
      pictavo::ShownName(slash == std::string_view::npos ? path : path.substr(slash + 1));
  // The caption is 78 wide and 16 high and starts 78 below the tile's origin: origin 10, 20 gives
  // 10, 98 to 88, 114. DT_NOPREFIX keeps an ampersand in a name from turning into an underline.
  RECT line{origin.x, origin.y + 78, origin.x + 78, origin.y + 94};
  DrawText(dc, name.data(), static_cast<int>(name.size()), &line,
           DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  return TRUE;
}

// Paints a one-pixel grey border into the picture itself, over its outermost pixels, so the size
// stays the same.
BOOL CDVDImage::DrawImageFrame(CxImage* picture) const {
  if (picture == nullptr || !picture->IsValid()) return FALSE;
  const long w = static_cast<long>(picture->GetWidth());
  const long h = static_cast<long>(picture->GetHeight());
  const RGBQUAD grey{128, 128, 128, 0};
  for (long x = 0; x < w; ++x) {
    picture->SetPixelColor(x, 0, grey);
    picture->SetPixelColor(x, h - 1, grey);
  }
  for (long y = 0; y < h; ++y) {
    picture->SetPixelColor(0, y, grey);
    picture->SetPixelColor(w - 1, y, grey);
  }
  return TRUE;
}
