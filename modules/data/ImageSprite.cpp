/*
 * Holds the geometry, hit testing, text measuring and stacking order of the sprites placed on a
 * slide. Positions and sizes are kept in unscaled units, and GetBoundRect applies m_fFactor when a
 * rectangle is wanted, which hit testing then builds on. Text sprites take their size from
 * SetTextSize, and Remeasure wraps it to keep the aligned edge or centre in place. The array holds
 * plain pointers from back to front, with index 0 at the back, and frees sprites only through
 * Remove with deleteIt or DeleteAll.
 */
#include "modules/data/ImageSprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "modules/data/DrawSupport.h"
#include "modules/data/StyledText.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Cursor.h"

IMPLEMENT_DYNAMIC(CDVDImageSprite, CObject)
IMPLEMENT_DYNAMIC(CDVDImageText, CDVDImageSprite)
IMPLEMENT_DYNAMIC(CDVDImageProps, CDVDImageSprite)

namespace {

// Rounds to the nearest whole unit, halves away from zero: 3 at factor 0.5 gives 2, and -3 gives
// -2.
int Scale(int units, float factor) {
  return static_cast<int>(std::lround(units * static_cast<double>(factor)));
}

// Cuts text that is too long and always ends it with a zero. The size must be at least 1, since
// size - 1 is unsigned.
void CopyText(char* to, size_t size, std::string_view text) {
  const size_t n = std::min(size - 1, text.size());
  std::memcpy(to, text.data(), n);
  to[n] = '\0';
}

}  // namespace

// Takes position, size, range, factor and movement, but neither the sprite's kind nor its image,
// which the copying constructors set for themselves.
void CDVDImageSprite::CopyPlacement(const CDVDImageSprite& other) {
  m_ptPosition = other.m_ptPosition;
  m_szSize = other.m_szSize;
  m_srRange = other.m_srRange;
  m_fFactor = other.m_fFactor;
  m_frameMove = other.m_frameMove;
}

// Position and size are rounded separately, so a sprite keeps its pixel size wherever it is moved.
// At factor 0.5, x 5 and width 5 give left 3 and right 6, though scaling the right edge 10
// directly would give 5.
CRect CDVDImageSprite::GetBoundRect(const POINT& origin) const {
  const int left = origin.x + Scale(m_ptPosition.x, m_fFactor);
  const int top = origin.y + Scale(m_ptPosition.y, m_fFactor);
  return CRect(left, top, left + Scale(m_szSize.cx, m_fFactor), top + Scale(m_szSize.cy, m_fFactor));
}

// Returns 1 to 8 for a handle, clockwise from the top left corner, -1 for the inside and 0 for a
// miss. Handles are tried first, so they win over the inside and also catch points just outside
// the box. On a box so small that handles overlap, the lowest number wins.
int CDVDImageSprite::HitTest(const POINT& origin, const POINT& pt, BOOL handles) const {
  const CRect r = GetBoundRect(origin);
  if (handles) {
    const int midX = (r.left + r.right) / 2;
    const int midY = (r.top + r.bottom) / 2;
    const POINT centres[8] = {{r.left, r.top},     {midX, r.top},    {r.right, r.top},   {r.right, midY},
                              {r.right, r.bottom}, {midX, r.bottom}, {r.left, r.bottom}, {r.left, midY}};
    for (int i = 0; i < 8; ++i)
      if (std::abs(pt.x - centres[i].x) <= kHandleRadius && std::abs(pt.y - centres[i].y) <= kHandleRadius)
        return i + 1;
  }
  return r.PtInRect(pt) ? -1 : 0;
}

BOOL CDVDImageSprite::HiTest(const POINT& pt) const {
  return GetBoundRect(POINT{0, 0}).PtInRect(pt);
}

// Takes the codes of HitTest. Opposite handles differ by 4 and share a cursor, such as 1 and 5 on
// the falling diagonal.
HCURSOR CDVDImageSprite::GetHandleCursor(int hitCode) {
  switch (hitCode) {
    case 1:
    case 5:
      return LoadCursor(nullptr, IDC_SIZENWSE);
    case 3:
    case 7:
      return LoadCursor(nullptr, IDC_SIZENESW);
    case 2:
    case 6:
      return LoadCursor(nullptr, IDC_SIZENS);
    case 4:
    case 8:
      return LoadCursor(nullptr, IDC_SIZEWE);
    case -1:
      return LoadCursor(nullptr, IDC_SIZEALL);
    default:
      return LoadCursor(nullptr, IDC_ARROW);
  }
}

CDVDImageText::CDVDImageText(CDVDImage* image) : CDVDImageSprite(DVD_SPRITE_TEXT, image) {
  SetDefaultTextFontData(&m_font);
}

CDVDImageText::CDVDImageText(const CDVDImageText& other, CDVDImage* image)
    : CDVDImageSprite(DVD_SPRITE_TEXT, image),
      m_strText(other.m_strText),
      m_strConverterText(other.m_strConverterText),
      m_font(other.m_font) {
  CopyPlacement(other);
}

// Replaces the font but leaves the box as it was; SetTextSize or Remeasure must follow for the
// size to match.
void CDVDImageText::SetDVDImageTextFont(const _DVDImageTextFont* font) {
  if (font != nullptr) m_font = *font;
}

void CDVDImageText::SetDefaultTextFontData(_DVDImageTextFont* font) {
  if (font == nullptr) return;
  // Clearing the whole structure first gives every field not named below a zero value.
  std::memset(font, 0, sizeof *font);
  CopyText(font->szFaceName, sizeof font->szFaceName, "Arial");
  font->clrText = RGB(255, 255, 255);
  font->nFontSize = 36;
  font->bShadow = 1;
  font->clrShadow = RGB(0, 0, 0);
  font->nShadowXOffset = 2;
  font->nShadowYOffset = 2;
  font->nAlign = 1;
  _TextEffect& effect = font->effect;
  CopyText(effect.szFaceName, sizeof effect.szFaceName, "Arial");
  effect.nFontSize = 36;
  effect.brush.clrSolid = RGB(255, 255, 255);
  effect.brush.clrGradient1 = RGB(255, 255, 255);
  effect.brush.clrGradient2 = RGB(128, 128, 128);
  effect.brush.nGradientAngle = 90;
  font->nEffectIndex = -1;
}

void CDVDImageText::FillLogFont(const _DVDImageTextFont* font, LOGFONT* logFont, float factor) {
  if (font == nullptr || logFont == nullptr) return;
  std::memset(logFont, 0, sizeof *logFont);
  // Size 36 gives a height of 360 at factor 1 and 180 at factor 0.5.
  logFont->lfHeight = static_cast<LONG>(std::lround(font->nFontSize * 10.0 * factor));
  // A width of 0 lets GDI choose the character width that suits the height.
  logFont->lfWidth = font->nWidth > 0 ? static_cast<LONG>(std::lround(font->nWidth * factor)) : 0;
  logFont->lfWeight = font->bBold ? FW_BOLD : FW_NORMAL;
  logFont->lfItalic = font->bItalic ? 1 : 0;
  logFont->lfUnderline = font->bUnderline ? 1 : 0;
  logFont->lfCharSet = DEFAULT_CHARSET;
  // strnlen keeps the read inside the array even if the face name fills it without a closing zero.
  CopyText(logFont->lfFaceName, sizeof logFont->lfFaceName,
           std::string_view(font->szFaceName, strnlen(font->szFaceName, sizeof font->szFaceName)));
}

// Measures at factor 1, since GetBoundRect does the scaling later. The converter text, when there
// is one, is measured instead of the plain text.
void CDVDImageText::SetTextSize() {
  const CString& shown = m_strConverterText.IsEmpty() ? m_strText : m_strConverterText;
  // Measured as DrawInto lays the text out and draws it, each character in the face that draws
  // it: a box measured by another text engine (whose faces standing in for a lost or missing
  // character differ) would place and centre the text by a width it is not drawn in.
  std::string text(shown.View());
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  const pictavo::data::TextLook look = pictavo::data::LookOfTextFont(m_font, 1.0f);
  const std::wstring wide = pictavo::data::Widen(text);
  // Empty text is measured as a space, so the box keeps the height of a line while its width is
  // set to 0 below.
  const Gdiplus::SizeF size = pictavo::data::StyledTextSize(wide.empty() ? std::wstring(L" ") : wide, look);
  const int width = wide.empty() ? 0 : static_cast<int>(std::ceil(size.Width));
  // The shadow widens the box by its distance whichever way it falls: a text 100.2 wide with an
  // offset of 2 or -2 gives 101 + 2 = 103.
  const int shadowX = m_font.bShadow ? std::abs(m_font.nShadowXOffset) : 0;
  const int shadowY = m_font.bShadow ? std::abs(m_font.nShadowYOffset) : 0;
  m_szSize = CSize(width + shadowX, static_cast<int>(std::ceil(size.Height)) + shadowY);
}

// Measures again and shifts the box sideways to suit the alignment; the top edge does not move.
// With keepFittingBox, a new size that fits inside the old box leaves size and position unchanged.
void CDVDImageText::Remeasure(bool keepFittingBox) {
  const CSize before = m_szSize;
  SetTextSize();
  // Without an earlier size there is no centre or right edge to hold in place.
  if (before.cx <= 0 || before.cy <= 0) return;
  if (keepFittingBox && m_szSize.cx <= before.cx && m_szSize.cy <= before.cy) {
    m_szSize = before;
    return;
  }
  const int align = m_font.nAlign < 0 ? 0 : std::clamp(m_font.nAlign, 0, 2);
  // Positive when the text became narrower. From 200 to 150 the difference is 50, so centred text
  // moves right by 25 and right-aligned text by 50; when the text grows, both move left.
  const int wider = before.cx - m_szSize.cx;
  if (align == 1)
    m_ptPosition.x += static_cast<int>(std::lround(wider / 2.0));
  else if (align == 2)
    m_ptPosition.x += wider;
}

CDVDImageProps::CDVDImageProps(const CDVDImageProps& other, CDVDImage* image)
    : CDVDImageSprite(DVD_SPRITE_PROPS, image), m_strPathName(other.m_strPathName) {
  CopyPlacement(other);
}

int CDVDImageSpriteArray::IndexOf(const CDVDImageSprite* sprite) const {
  for (INT_PTR i = 0; i < GetSize(); ++i)
    if (GetAt(i) == sprite) return static_cast<int>(i);
  return -1;
}

BOOL CDVDImageSpriteArray::IsFront(const CDVDImageSprite* sprite) const {
  const int i = IndexOf(sprite);
  // The test for i >= 0 matters on an empty array, where the missing index -1 would equal
  // GetSize() - 1.
  return i >= 0 && i == GetSize() - 1;
}

BOOL CDVDImageSpriteArray::IsBack(const CDVDImageSprite* sprite) const {
  return IndexOf(sprite) == 0;
}

BOOL CDVDImageSpriteArray::Forward(CDVDImageSprite* sprite) {
  const int i = IndexOf(sprite);
  if (i < 0 || i == GetSize() - 1) return FALSE;
  std::swap(ElementAt(i), ElementAt(i + 1));
  return TRUE;
}

BOOL CDVDImageSpriteArray::Backward(CDVDImageSprite* sprite) {
  const int i = IndexOf(sprite);
  if (i <= 0) return FALSE;
  std::swap(ElementAt(i), ElementAt(i - 1));
  return TRUE;
}

// Removing and adding again keeps the order of the others: A, B, C becomes B, C, A for A, where a
// swap with the last would give C, B, A.
BOOL CDVDImageSpriteArray::Front(CDVDImageSprite* sprite) {
  const int i = IndexOf(sprite);
  if (i < 0 || i == GetSize() - 1) return FALSE;
  RemoveAt(i);
  Add(sprite);
  return TRUE;
}

BOOL CDVDImageSpriteArray::Back(CDVDImageSprite* sprite) {
  const int i = IndexOf(sprite);
  if (i <= 0) return FALSE;
  RemoveAt(i);
  InsertAt(0, sprite);
  return TRUE;
}

BOOL CDVDImageSpriteArray::AddNew(CDVDImageSprite* sprite) {
  // A sprite held twice would be deleted twice by DeleteAll.
  if (sprite == nullptr || IndexOf(sprite) >= 0) return FALSE;
  Add(sprite);
  return TRUE;
}

// Without deleteIt the sprite lives on and the caller has to free it. A sprite that is not in the
// array is never deleted.
BOOL CDVDImageSpriteArray::Remove(CDVDImageSprite* sprite, BOOL deleteIt) {
  const int i = IndexOf(sprite);
  if (i < 0) return FALSE;
  RemoveAt(i);
  if (deleteIt) delete sprite;
  return TRUE;
}

// Frees the sprites themselves, so pointers to them kept elsewhere become invalid; RemoveAll alone
// would just forget them.
void CDVDImageSpriteArray::DeleteAll() {
  for (INT_PTR i = 0; i < GetSize(); ++i) delete GetAt(i);
  RemoveAll();
}
