#include "modules/data/ObjectFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/ImageSprite.h"

namespace pictavo::data {

namespace {

constexpr LONG kFrameWidth = 768;

// A length in units scaled, a non-zero one never to nothing.
int32_t Scaled(int32_t value, double k) {
  if (value == 0) return 0;
  const auto scaled = static_cast<int32_t>(std::lround(value * k));
  return scaled != 0 ? scaled : (value < 0 ? -1 : 1);
}

// Where an object of `size` at `place` along a side of `length` goes on a side of `newLength`
// at `newSize`: the same share of the room the side leaves it, or its centre in the same place
// when it leaves none.
LONG PlaceAlong(LONG place, LONG size, LONG length, LONG newSize, LONG newLength) {
  const LONG room = length - size;
  if (room > 0) return std::lround(static_cast<double>(place) * (newLength - newSize) / room);
  const double centre = (place + size / 2.0) * newLength / length;
  return std::lround(centre - newSize / 2.0);
}

void ScaleTextStyle(CDVDImageText& text, double k) {
  _DVDImageTextFont font = text.GetDVDImageTextFont();
  font.nFontSize = std::max(1, Scaled(font.nFontSize, k));
  font.nWidth = Scaled(font.nWidth, k);
  font.nHeight = Scaled(font.nHeight, k);
  font.nShadowXOffset = Scaled(font.nShadowXOffset, k);
  font.nShadowYOffset = Scaled(font.nShadowYOffset, k);
  font.effect.nShadowOffset = Scaled(font.effect.nShadowOffset, k);
  font.effect.nOutlineWidth = Scaled(font.effect.nOutlineWidth, k);
  font.effect.nGlowSize = Scaled(font.effect.nGlowSize, k);
  text.SetDVDImageTextFont(&font);
}

bool MoveAll(CDVDImageSpriteArray& sprites, SIZE from, SIZE to) {
  bool moved = false;
  for (INT_PTR i = 0; i < sprites.GetSize(); ++i)
    if (sprites[i] != nullptr) moved |= MoveObjectBetweenFrames(*sprites[i], from, to);
  return moved;
}

}  // namespace

SIZE EditorFrameOf(int aspectCorrection) {
  return SIZE{kFrameWidth, aspectCorrection == 2 ? 432 : 576};
}

bool MoveObjectBetweenFrames(CDVDImageSprite& sprite, SIZE from, SIZE to) {
  if (from.cx <= 0 || from.cy <= 0 || to.cx <= 0 || to.cy <= 0 || (from.cx == to.cx && from.cy == to.cy))
    return false;
  const CSize size = sprite.Get_szSize();
  double k = static_cast<double>(to.cy) / from.cy;
  // An object that fitted across the old frame fits across the new one.
  if (size.cx > 0 && size.cx <= from.cx && size.cx * k > to.cx) k = static_cast<double>(to.cx) / size.cx;
  const SIZE newSize{static_cast<LONG>(std::lround(size.cx * k)),
                     static_cast<LONG>(std::lround(size.cy * k))};
  const CPoint& at = sprite.Get_ptPosition();
  sprite.Set_ptPosition(POINT{PlaceAlong(at.x, size.cx, from.cx, newSize.cx, to.cx),
                              PlaceAlong(at.y, size.cy, from.cy, newSize.cy, to.cy)});
  sprite.Set_szSize(newSize);
  if (sprite.GetSpriteType() == DVD_SPRITE_TEXT) ScaleTextStyle(static_cast<CDVDImageText&>(sprite), k);
  return true;
}

bool MoveObjectsBetweenAspects(CDVDProject& project, int fromAspect, int toAspect) {
  const SIZE from = EditorFrameOf(fromAspect);
  const SIZE to = EditorFrameOf(toAspect);
  if (from.cx == to.cx && from.cy == to.cy) return false;
  bool any = false;
  for (int a = 0; a < project.GetAlbumCount(); ++a) {
    CDVDAlbumBase* base = project.GetAlbum(a);
    if (base == nullptr || !base->IsImageAlbum()) continue;
    auto* album = static_cast<CDVDAlbumImage*>(base);
    bool moved = MoveAll(album->m_arrSprites, from, to);
    for (int i = 0; i < album->GetImageCount(); ++i) {
      CDVDImage* slide = album->GetImage(i);
      if (slide == nullptr) continue;
      if (MoveAll(slide->m_arrSprites, from, to)) {
        slide->MarkObjectsChanged();
        moved = true;
      } else if (album->m_arrSprites.GetSize() > 0) {
        slide->MarkObjectsChanged();  // its look holds the album's objects
      }
    }
    if (moved) album->MarkChanged();
    any |= moved;
  }
  return any;
}

}  // namespace pictavo::data
