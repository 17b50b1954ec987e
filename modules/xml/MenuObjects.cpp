/*
 * Converts between menu units and TV screen pixels, and lays out the texts, thumbnails and buttons
 * of a menu page. Objects keep their geometry in menu units and convert it on each request, so a
 * changed MenuScreen shows in the next answer without a new layout. Changes to a text's content or
 * style go through Relayout, which derives the shown text, its size and, unless the text was
 * placed, its position. The accessors here take the screen's shared lock.
 */
#include "modules/xml/MenuObjects.h"

#include <algorithm>
#include <cmath>

#include "modules/xml/MenuFonts.h"

namespace pictavo::menu {

double MenuScreen::ToTvXf(double x) const {
  const double unit = UnitY();  // display pixels of a menu unit, across as down
  // The margin is in square display pixels, and the division turns the sum into screen pixels. For
  // 720 x 576 shown at 16:9, the margin is (1024 - 768) / 2 = 128 and a pixel is 1.422 wide, so
  // the design runs from x 90 to 630.
  const double margin = (height * aspect - kDesignWidth * unit) / 2;
  return (margin + x * unit) / PixelAspect();
}

int MenuScreen::ToTvX(int x) const {
  return static_cast<int>(std::lround(ToTvXf(x)));
}
int MenuScreen::ToTvY(int y) const {
  return static_cast<int>(std::lround(ToTvYf(y)));
}
int MenuScreen::FromTvX(int x) const {
  // The inverse must take off the side margin first; in the 16:9 example, (630 - 90) / 0.703 leads
  // back to 768.
  const double origin = ToTvXf(0);
  return static_cast<int>(std::lround((x - origin) / UnitX()));
}
int MenuScreen::FromTvY(int y) const {
  return static_cast<int>(std::lround(y / UnitY()));
}
CRect MenuScreen::ToTv(const RECT& design) const {
  // Edges are rounded one by one rather than as position plus size, so rectangles that share an
  // edge in the design still share it on the screen.
  return CRect(ToTvX(design.left), ToTvY(design.top), ToTvX(design.right), ToTvY(design.bottom));
}
int MenuScreen::WidthToTv(int length) const {
  const int pixels = static_cast<int>(std::lround(length * UnitX()));
  // Keeps thin lines visible: one unit on a 352 x 240 screen at 4:3 is 0.46 pixels and would round
  // to 0.
  return length > 0 ? std::max(1, pixels) : pixels;
}

}  // namespace pictavo::menu

using pictavo::menu::Align;

IMPLEMENT_DYNAMIC(CMenuObject, CObject)
IMPLEMENT_DYNAMIC(CMenuText, CMenuObject)
IMPLEMENT_DYNAMIC(CMenuTitleText, CMenuText)
IMPLEMENT_DYNAMIC(CMenuAlbumText, CMenuText)
IMPLEMENT_DYNAMIC(CMenuThumbnail, CMenuObject)
IMPLEMENT_DYNAMIC(CMenuButton, CMenuObject)

CMenuText::CMenuText(const pictavo::menu::MenuScreen& screen, const CString& text,
                     const pictavo::menu::TextStyle& style, const RECT& box, Align align,
                     const POINT* position)
    : CMenuObject(screen),
      m_text(text),
      m_style(style),
      m_box(box),
      m_align(align),
      m_placed(position != nullptr) {
  // The position has to be stored before Relayout, which leaves it alone when m_placed is set.
  if (position) m_position = *position;
  Relayout();
}

void CMenuText::Relayout() {
  const int shadow = m_style.shadow ? m_style.shadowSize : 0;
  // The shadow's share is taken off before fitting: a box 200 wide with a shadow of 3 leaves 197
  // for the letters. Fitting starts from the full m_text, so a shortened text grows back when the
  // font gets smaller.
  m_shown = pictavo::menu::FitText(m_style, m_text.View(), m_box.right - m_box.left - shadow);
  SIZE size = pictavo::menu::MeasureText(m_style, m_shown);
  size.cx += shadow;
  size.cy += shadow;
  m_size = size;
  // A placed text is still shortened to its box's width; only its position is left alone.
  if (m_placed) return;
  const int boxWidth = m_box.right - m_box.left, boxHeight = m_box.bottom - m_box.top;
  switch (m_align) {
    case Align::kLeft:
      m_position.x = m_box.left;
      break;
    case Align::kCenter:
      // With the box's left at 100, a width of 200 and a text 120 wide, the text starts at 140.
      m_position.x = m_box.left + (boxWidth - size.cx) / 2;
      break;
    case Align::kRight:
      m_position.x = m_box.right - size.cx;
      break;
  }
  m_position.y = m_box.top + (boxHeight - size.cy) / 2;
}

CRect CMenuText::GetTextRect() const {
  std::lock_guard lock(m_screen.lock);
  return m_screen.ToTv(RECT{m_position.x, m_position.y, m_position.x + m_size.cx, m_position.y + m_size.cy});
}

CPoint CMenuText::GetTextPosition() const {
  std::lock_guard lock(m_screen.lock);
  return CPoint(m_screen.ToTvX(m_position.x), m_screen.ToTvY(m_position.y));
}

CRect CMenuText::GetDesignRect() const {
  std::lock_guard lock(m_screen.lock);
  return CRect(m_position.x, m_position.y, m_position.x + m_size.cx, m_position.y + m_size.cy);
}

CRect CMenuText::GetPlaceRect() const {
  std::lock_guard lock(m_screen.lock);
  // The box no longer says where the text is once it has been moved, so the text's own rectangle
  // stands in.
  if (m_placed)
    return m_screen.ToTv(
        RECT{m_position.x, m_position.y, m_position.x + m_size.cx, m_position.y + m_size.cy});
  return m_screen.ToTv(m_box);
}

void CMenuText::SetTextPosition(POINT point) {
  std::lock_guard lock(m_screen.lock);
  // Rounding to whole menu units can shift the point: on a 1080-line screen, y 1 becomes unit 1
  // and reads back as 2.
  m_position = POINT{m_screen.FromTvX(point.x), m_screen.FromTvY(point.y)};
  m_placed = true;
}

CString CMenuText::GetText() const {
  std::lock_guard lock(m_screen.lock);
  // The full text, even when ShownText is a shortened one.
  return m_text;
}

void CMenuText::SetText(LPCTSTR lpszText) {
  std::lock_guard lock(m_screen.lock);
  m_text = lpszText;
  Relayout();
}

CString CMenuText::GetFontFaceName() const {
  std::lock_guard lock(m_screen.lock);
  return CString(m_style.face);
}

int CMenuText::GetFontSize() const {
  std::lock_guard lock(m_screen.lock);
  return m_style.size;
}

COLORREF CMenuText::GetFontColor() const {
  std::lock_guard lock(m_screen.lock);
  return m_style.color;
}

BOOL CMenuText::HasShadow() const {
  std::lock_guard lock(m_screen.lock);
  return m_style.shadow;
}

int CMenuText::GetShadowSize() const {
  std::lock_guard lock(m_screen.lock);
  // The stored size, also while the shadow is off; Relayout counts it only when the shadow is on.
  return m_style.shadowSize;
}

COLORREF CMenuText::GetShadowColor() const {
  std::lock_guard lock(m_screen.lock);
  return m_style.shadowColor;
}

void CMenuText::SetFont(LPCTSTR lpszFace, int nSize, COLORREF color) {
  std::lock_guard lock(m_screen.lock);
  if (lpszFace && *lpszFace) m_style.face = lpszFace;
  m_style.size = std::clamp(nSize, 1, 500);
  m_style.color = color & 0xFFFFFF;
  // Face and size change the text's width, so both the shortening and the alignment have to be
  // redone.
  Relayout();
}

void CMenuText::SetShadow(BOOL bShadow) {
  std::lock_guard lock(m_screen.lock);
  m_style.shadow = bShadow != FALSE;
  Relayout();
}

void CMenuText::SetShadowFont(COLORREF color, int nSize) {
  std::lock_guard lock(m_screen.lock);
  m_style.shadowColor = color & 0xFFFFFF;
  m_style.shadowSize = std::clamp(nSize, 1, 100);
  Relayout();
}

CRect CMenuThumbnail::GetRect() const {
  std::lock_guard lock(m_screen.lock);
  // m_rect stays as constructed; the lock is for the screen's size and aspect, which the
  // conversion reads.
  return m_screen.ToTv(m_rect);
}

CRect CMenuButton::GetRect() const {
  std::lock_guard lock(m_screen.lock);
  return m_screen.ToTv(m_rect);
}
