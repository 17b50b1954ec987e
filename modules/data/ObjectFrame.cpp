/*
 * Carries the objects laid over slides and albums from one editor frame to another, keeping them
 * on the same spot of the photo beneath. MoveObjectsBetweenAspects walks the project and finds a
 * photo shape for each set of objects; MoveObjectBetweenFrames fits that shape into both frames,
 * maps position, size and text style by the ratio of the two fits, and leaves a record of the move
 * on the sprite. The next move reads that record first, so that an untouched object returns to its
 * exact former values instead of being rounded again.
 */
#include "modules/data/ObjectFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/ImageSprite.h"
#include "modules/image/PictureHeader.h"

namespace pictavo::data {

namespace {

constexpr LONG kFrameWidth = 768;

// A length in units scaled, a non-zero one never to nothing.
int32_t Scaled(int32_t value, double k) {
  if (value == 0) return 0;
  const auto scaled = static_cast<int32_t>(std::lround(value * k));
  // Without this a shadow offset of 1 scaled by 0.3 would round to 0 and the shadow would lose its
  // offset for good; it stays 1, and -1 stays -1.
  return scaled != 0 ? scaled : (value < 0 ? -1 : 1);
}

// A camera's photo, for objects whose picture is not known.
constexpr double kCameraShape = 4.0 / 3.0;

// Where a picture of `shape` (width / height) lies fitted into `frame`, centred.
struct Fitted {
  double left, top, width, height;
};

// Tries the full width first and falls back to the full height. A 4:3 shape in 768 x 432 would
// need a height of 576, so it becomes 576 x 432 with left at 96 and top at 0.
Fitted FitShape(double shape, SIZE frame) {
  double width = frame.cx, height = frame.cx / shape;
  if (height > frame.cy) {
    height = frame.cy;
    width = height * shape;
  }
  return {(frame.cx - width) / 2, (frame.cy - height) / 2, width, height};
}

// The shape of a slide's photo as it shows (turned on its side by the slide's rotation); 0 when it
// is not known.
double PictureShapeOf(const CDVDImage& slide) {
  if (slide.m_nImageType == DVD_IMAGE_BLANK_COLOR) return 0;
  int width = slide.m_nWidth, height = slide.m_nHeight;
  // The picture's header is read from disk only when the slide does not hold its size.
  if (width <= 0 || height <= 0) {
    pictavo::image::PictureHeader header;
    std::string error;
    if (!pictavo::image::CheckPictureHeader(std::string(slide.m_strPathName.View()), header, error)) return 0;
    width = header.width;
    height = header.height;
  }
  if (width <= 0 || height <= 0) return 0;
  // Brings negative and large angles into 0 to 359, so -90 counts as 270 and swaps the sides as
  // well.
  const int turns = ((slide.m_nRotateAngle % 360) + 360) % 360;
  if (turns == 90 || turns == 270) std::swap(width, height);
  return static_cast<double>(width) / height;
}

// Works on a copy of the style and sets it back whole. The font size ends at 1 or more, even if it
// was 0 before.
void ScaleTextStyle(CDVDImageText& text, double k) {
  _DVDImageTextFont font = text.GetDVDImageTextFont();
  for (const ScaledStyleField& f : ScaledStyleFields()) f.field(font) = Scaled(f.field(font), k);
  font.nFontSize = std::max(1, font.nFontSize);
  text.SetDVDImageTextFont(&font);
}

bool MoveAll(CDVDImageSpriteArray& sprites, SIZE from, SIZE to, double shape) {
  bool moved = false;
  for (INT_PTR i = 0; i < sprites.GetSize(); ++i)
    if (sprites[i] != nullptr) moved |= MoveObjectBetweenFrames(*sprites[i], from, to, shape);
  return moved;
}

// The shape most of an album's photos have, to the hundredth; 0 when none is known.
double CommonShapeOf(CDVDAlbumImage& album) {
  // Shapes are counted by the rounded hundredth, so photos that differ by a few pixels fall
  // together: 4:3 counts under 133 and comes back as 1.33. On a tie the smaller shape wins,
  // because the map runs upwards and only a greater count replaces the leader.
  std::map<long, int> counts;
  for (int i = 0; i < album.GetImageCount(); ++i)
    if (const CDVDImage* slide = album.GetImage(i))
      if (const double shape = PictureShapeOf(*slide); shape > 0) ++counts[std::lround(shape * 100)];
  long common = 0;
  int most = 0;
  for (const auto& [shape, count] : counts)
    if (count > most) {
      most = count;
      common = shape;
    }
  return common / 100.0;
}

}  // namespace

SIZE EditorFrameOf(int aspectCorrection) {
  return SIZE{kFrameWidth, aspectCorrection == 2 ? 432 : 576};
}

// Cuts the side the picture has too much of. For 1920 x 1080 and a 768 x 576 frame, the full
// height allows a width of 1440, which gives left 240 and right 1680. A side of zero or less gives
// a rectangle without area.
RECT EditorFrameIn(SIZE picture, int aspectCorrection) {
  const SIZE frame = EditorFrameOf(aspectCorrection);
  LONG width = std::max<LONG>(0, picture.cx), height = std::max<LONG>(0, picture.cy);
  if (width == 0 || height == 0) return RECT{0, 0, width, height};
  const double across = static_cast<double>(height) * frame.cx / frame.cy;
  // A picture within a pixel of the frame's shape is the frame (854 x 480 at 16:9).
  if (across < width - 1)
    width = std::lround(across);
  else if (const double down = static_cast<double>(width) * frame.cy / frame.cx; down < height - 1)
    height = std::lround(down);
  const LONG left = (picture.cx - width) / 2, top = (picture.cy - height) / 2;
  return RECT{left, top, left + width, top + height};
}

std::span<const ScaledStyleField> ScaledStyleFields() {
  // Static, so the span handed out stays valid. Each lambda returns a reference, through which
  // callers both read and write the field.
  static constexpr ScaledStyleField kFields[] = {
      {"size", [](_DVDImageTextFont& f) -> int32_t& { return f.nFontSize; }},
      {"font_width", [](_DVDImageTextFont& f) -> int32_t& { return f.nWidth; }},
      {"font_height", [](_DVDImageTextFont& f) -> int32_t& { return f.nHeight; }},
      {"shadow_x", [](_DVDImageTextFont& f) -> int32_t& { return f.nShadowXOffset; }},
      {"shadow_y", [](_DVDImageTextFont& f) -> int32_t& { return f.nShadowYOffset; }},
      {"shadow_offset", [](_DVDImageTextFont& f) -> int32_t& { return f.effect.nShadowOffset; }},
      {"outline_width", [](_DVDImageTextFont& f) -> int32_t& { return f.effect.nOutlineWidth; }},
      {"glow_size", [](_DVDImageTextFont& f) -> int32_t& { return f.effect.nGlowSize; }},
  };
  return kFields;
}

bool MoveObjectBetweenFrames(CDVDImageSprite& sprite, SIZE from, SIZE to, double pictureShape) {
  if (from.cx <= 0 || from.cy <= 0 || to.cx <= 0 || to.cy <= 0 || (from.cx == to.cx && from.cy == to.cy))
    return false;
  const auto textOf = [&sprite]() -> CDVDImageText* {
    return sprite.GetSpriteType() == DVD_SPRITE_TEXT ? static_cast<CDVDImageText*>(&sprite) : nullptr;
  };
  _DVDImageTextFont fontBefore{};
  if (const CDVDImageText* text = textOf()) fontBefore = text->GetDVDImageTextFont();
  const auto sameSize = [](SIZE a, SIZE b) { return a.cx == b.cx && a.cy == b.cy; };
  // Recognises the reverse of the recorded move by its swapped frames and by position, size and
  // style being just what that move left. Scaling back instead would drift: a font size of 10
  // scaled by 0.75 becomes 8, and 8 divided by 0.75 becomes 11.
  if (const auto& last = sprite.GetFrameMove();
      last && sameSize(last->to, from) && sameSize(last->from, to) &&
      sprite.Get_ptPosition() == last->movedPosition && sprite.Get_szSize() == last->movedSize &&
      std::memcmp(&fontBefore, &last->movedFont, sizeof fontBefore) == 0) {
    // The way back of the last move, the object untouched between: as it was before.
    const CDVDImageSprite::FrameMove back{
        from,      to, last->movedPosition, last->position, last->movedSize, last->size, last->movedFont,
        last->font};
    sprite.Set_ptPosition(last->position);
    sprite.Set_szSize(last->size);
    if (CDVDImageText* text = textOf()) text->SetDVDImageTextFont(&last->font);
    // The record is turned round, so that a further move forth restores exactly too. It is stored
    // after the last use of `last`, which may refer to the record being replaced.
    sprite.SetFrameMove(back);
    return true;
  }
  const CPoint positionBefore = sprite.Get_ptPosition();
  const CSize sizeBefore = sprite.Get_szSize();
  const double shape = pictureShape > 0 ? pictureShape : kCameraShape;
  const Fitted was = FitShape(shape, from), now = FitShape(shape, to);
  double k = now.width / was.width;
  const CSize size = sprite.Get_szSize();
  const CPoint at = sprite.Get_ptPosition();
  // Positions are taken relative to the fitted photo. From 768 x 576 to 768 x 432 with a 4:3
  // photo, k is 0.75 and the photo's left goes from 0 to 96, so (100, 200) becomes (171, 150).
  double x = now.left + (at.x - was.left) * k, y = now.top + (at.y - was.top) * k;
  double width = size.cx * k, height = size.cy * k;
  const bool inside = at.x >= 0 && at.y >= 0 && at.x + size.cx <= from.cx && at.y + size.cy <= from.cy;
  // An object that already hung over an edge skips this and keeps its overhang. In the opposite
  // direction k is 4/3: an object 768 wide at x 0 maps to 1024 wide at -128, so fit is 0.75 and it
  // ends 768 wide at 0 again.
  if (inside) {
    double fit = 1.0;
    if (width > to.cx) fit = std::min(fit, to.cx / width);
    if (height > to.cy) fit = std::min(fit, to.cy / height);
    x += width * (1 - fit) / 2;
    y += height * (1 - fit) / 2;
    width *= fit;
    height *= fit;
    // The text style must shrink with its box, so the fit goes into k as well.
    k *= fit;
    // The inner max keeps the upper bound from falling below 0 through rounding, which std::clamp
    // does not allow.
    x = std::clamp(x, 0.0, std::max(0.0, to.cx - width));
    y = std::clamp(y, 0.0, std::max(0.0, to.cy - height));
  }
  sprite.Set_ptPosition(POINT{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))});
  sprite.Set_szSize(SIZE{static_cast<LONG>(std::lround(width)), static_cast<LONG>(std::lround(height))});
  _DVDImageTextFont fontAfter{};
  if (CDVDImageText* text = textOf()) {
    ScaleTextStyle(*text, k);
    fontAfter = text->GetDVDImageTextFont();
  }
  // Position, size and style are read back from the sprite, because the next move compares them
  // with what the sprite holds then.
  sprite.SetFrameMove(CDVDImageSprite::FrameMove{from, to, positionBefore, sprite.Get_ptPosition(),
                                                 sizeBefore, sprite.Get_szSize(), fontBefore, fontAfter});
  return true;
}

bool MoveObjectsBetweenAspects(CDVDProject& project, int fromAspect, int toAspect) {
  const SIZE from = EditorFrameOf(fromAspect);
  const SIZE to = EditorFrameOf(toAspect);
  // Corrections 0 and 1 share one frame, so a change between them moves nothing.
  if (from.cx == to.cx && from.cy == to.cy) return false;
  bool any = false;
  for (int a = 0; a < project.GetAlbumCount(); ++a) {
    CDVDAlbumBase* base = project.GetAlbum(a);
    if (base == nullptr || !base->IsImageAlbum()) continue;
    auto* album = static_cast<CDVDAlbumImage*>(base);
    // The object count is tested first, so the photos of an album without objects of its own are
    // not examined for a common shape.
    bool moved =
        album->m_arrSprites.GetSize() > 0 && MoveAll(album->m_arrSprites, from, to, CommonShapeOf(*album));
    for (int i = 0; i < album->GetImageCount(); ++i) {
      CDVDImage* slide = album->GetImage(i);
      if (slide == nullptr) continue;
      if (slide->m_arrSprites.GetSize() > 0 &&
          MoveAll(slide->m_arrSprites, from, to, PictureShapeOf(*slide))) {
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
