#include "modules/xml/MenuRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "modules/xml/MenuBackground.h"

namespace pictavo::menu {
namespace {

// Every pixel to its luma (BT.601 weights), alpha kept.
void GrayScale(const PixelView& view) {
  for (int y = 0; y < view.height; ++y) {
    uint32_t* row = view.Row(y);
    for (int x = 0; x < view.width; ++x) {
      const uint32_t p = row[x];
      const uint32_t luma = (((p >> 16) & 0xFF) * 77 + ((p >> 8) & 0xFF) * 150 + (p & 0xFF) * 29) >> 8;
      row[x] = (p & 0xFF000000u) | (luma << 16) | (luma << 8) | luma;
    }
  }
}

COLORREF Lighten(COLORREF color, COLORREF toward, double amount) {
  const auto channel = [amount](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * amount)); };
  return RGB(channel(GetRValue(color), GetRValue(toward)), channel(GetGValue(color), GetGValue(toward)),
             channel(GetBValue(color), GetBValue(toward)));
}

int Alpha(int percent) {
  return std::clamp(percent, 0, 100) * 255 / 100;
}

RECT Offset(RECT r, int dx, int dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

RECT Deflate(RECT r, int across, int down) {
  return RECT{r.left + across, r.top + down, std::max(r.left + across, r.right - across),
              std::max(r.top + down, r.bottom - down)};
}

// Adds `value(c)` over source columns [from, to) of a row (fractions of a column counted by how
// much of it the span covers); columns outside the row count as empty.
template <typename Value>
double SumOver(int width, double from, double to, const Value& value) {
  double sum = 0;
  for (int c = std::max(0, static_cast<int>(std::floor(from))); c < width && c < to; ++c) {
    const double part = std::min<double>(c + 1, to) - std::max<double>(c, from);
    if (part > 0) sum += value(c) * part;
  }
  return sum;
}

double CoverageOver(const uint8_t* row, int width, double from, double to) {
  return SumOver(width, from, to, [row](int c) { return row[c]; });
}

// One byte of a premultiplied BGRA pixel (0 blue ... 3 alpha) summed over a span of a row.
double ChannelOver(const uint32_t* row, int width, double from, double to, int channel) {
  return SumOver(width, from, to, [row, channel](int c) { return row[c] >> (8 * channel) & 0xFF; });
}

}  // namespace

Canvas::Canvas(int width, int height) : m_width(width), m_height(height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  m_bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  m_bits = static_cast<uint32_t*>(bits);
  m_dc = CreateCompatibleDC(nullptr);
  if (m_dc && m_bitmap) m_oldBitmap = SelectObject(m_dc, m_bitmap.get());
}

Canvas::~Canvas() {
  if (m_dc) {
    if (m_oldBitmap) SelectObject(m_dc, m_oldBitmap);
    DeleteDC(m_dc);
  }
}

PixelView Canvas::Pixels() const {
  GdiFlush();
  return PixelView{m_bits, m_width, m_height, m_width};
}

BitmapPtr Canvas::DetachBitmap() {
  if (m_dc && m_oldBitmap) SelectObject(m_dc, m_oldBitmap);
  m_oldBitmap = nullptr;
  m_bits = nullptr;
  return std::move(m_bitmap);
}

void MenuRenderer::Release() {
  m_canvas.reset();
  m_background.clear();
  m_background.shrink_to_fit();
  m_backgroundWidth = m_backgroundHeight = 0;
  m_fonts.clear();
  m_inks.clear();
}

HFONT MenuRenderer::Font(const TextStyle& style, int height) {
  auto key = std::make_tuple(style.face, height, style.bold);
  auto found = m_fonts.find(key);
  if (found == m_fonts.end()) {
    if (m_fonts.size() > 64) {  // a user trying many faces and sizes
      m_inks.clear();
      m_fonts.clear();
    }
    found = m_fonts.emplace(std::move(key), CreateMenuFont(style, height)).first;
  }
  return found->second.get();
}

void MenuRenderer::PrepareBackground(const MenuTemplate& menu, const BackgroundPicture& image,
                                     double aspect) {
  if (m_backgroundWidth == m_canvas->Width() && m_backgroundHeight == m_canvas->Height() &&
      m_backgroundPicture == image && m_backgroundAspect == aspect)
    return;
  const PixelView view = m_canvas->Pixels();
  FillBackground(view, menu.background);
  m_backgroundError.clear();
  if (!image.path.empty()) {
    // Decoded for the pixels that cover the screen with the screen's display shape, never whole:
    // a camera's 100-megapixel picture takes a few megabytes here, not gigabytes.
    const int coverWidth = std::max(view.width, static_cast<int>(std::lround(view.height * aspect)));
    const int coverHeight = std::max(view.height, static_cast<int>(std::lround(view.width / aspect)));
    // A picture that does not load leaves the colours, and the reason for whoever shows the menu.
    if (BitmapPtr picture{LoadBackgroundPicture(image.path, coverWidth, coverHeight, m_backgroundError)}) {
      BITMAP info{};
      GetObject(picture.get(), sizeof(info), &info);
      HDC source = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(source, picture.get());
      // The picture covers the screen with its own shape, cut around its centre.
      int srcW = info.bmWidth, srcH = std::abs(info.bmHeight);
      if (srcW > srcH * aspect)
        srcW = std::clamp(static_cast<int>(std::lround(srcH * aspect)), 1, srcW);
      else
        srcH = std::clamp(static_cast<int>(std::lround(srcW / aspect)), 1, srcH);
      SetStretchBltMode(m_canvas->Dc(), HALFTONE);
      StretchBlt(m_canvas->Dc(), 0, 0, view.width, view.height, source, (info.bmWidth - srcW) / 2,
                 (std::abs(info.bmHeight) - srcH) / 2, srcW, srcH, SRCCOPY);
      SelectObject(source, old);
      DeleteDC(source);
      if (image.gray) GrayScale(m_canvas->Pixels());
    }
  }
  const PixelView drawn = m_canvas->Pixels();
  m_background.resize(static_cast<size_t>(drawn.width) * drawn.height);
  for (int y = 0; y < drawn.height; ++y)
    std::memcpy(&m_background[static_cast<size_t>(y) * drawn.width], drawn.Row(y),
                drawn.width * sizeof(uint32_t));
  m_backgroundWidth = drawn.width;
  m_backgroundHeight = drawn.height;
  m_backgroundPicture = image;
  m_backgroundAspect = aspect;
}

void MenuRenderer::DrawShapes(const PixelView& view, const MenuTemplate& menu, const MenuScreen& screen,
                              double phase) {
  // A ring's band is as thick across as down on the TV.
  const double thicknessUnit = std::min(screen.UnitX(), screen.UnitY());
  for (const Shape& shape : menu.shapes) {
    const double angle = 2 * std::numbers::pi * (phase + shape.phase / 360.0);
    const double dx = shape.driftX * std::sin(angle), dy = shape.driftY * std::cos(angle);
    const double left = screen.ToTvXf(shape.rect.left + dx), right = screen.ToTvXf(shape.rect.right + dx);
    const double top = screen.ToTvYf(shape.rect.top + dy), bottom = screen.ToTvYf(shape.rect.bottom + dy);
    const int alpha = Alpha(shape.opacity);
    switch (shape.kind) {
      case ShapeKind::kRectangle:
        BlendRect(view,
                  RECT{static_cast<LONG>(std::lround(left)), static_cast<LONG>(std::lround(top)),
                       static_cast<LONG>(std::lround(right)), static_cast<LONG>(std::lround(bottom))},
                  shape.color, alpha);
        break;
      case ShapeKind::kEllipse:
        BlendEllipse(view, left, top, right, bottom, shape.color, alpha);
        break;
      case ShapeKind::kRing:
        BlendEllipse(view, left, top, right, bottom, shape.color, alpha,
                     std::max(1.0, shape.thickness * thicknessUnit));
        break;
      case ShapeKind::kStar: {
        PointF points[10];
        StarPoints(left, top, right, bottom, points);
        BlendPolygon(view, points, shape.color, alpha);
        break;
      }
    }
  }
}

void MenuRenderer::DrawThumbnail(const PixelView& view, const MenuTemplate& menu, const MenuScreen& screen,
                                 const RECT& design, const AlbumPicture* picture) {
  const CRect r = screen.ToTv(design);
  BlendRect(view, Offset(r, std::max(2, screen.WidthToTv(5)), std::max(2, screen.ToTvY(5))), RGB(0, 0, 0),
            70);
  const ThumbnailLook& look = menu.thumbnail;
  BlendRect(view, r, look.frame, 255);
  const RECT inner = Deflate(r, screen.WidthToTv(look.frameWidth),
                             look.frameWidth > 0 ? std::max(1, screen.ToTvY(look.frameWidth)) : 0);
  BlendRect(view, inner, look.fill, 255);
  if (picture != nullptr && !picture->Empty() && inner.right > inner.left && inner.bottom > inner.top) {
    // The album's picture (square pixels) covers the frame's inside, cut around the centre to
    // the frame's shape as the screen shows it.
    const int boxW = inner.right - inner.left, boxH = inner.bottom - inner.top;
    const double shown = boxW * screen.PixelAspect() / boxH;
    int srcW = picture->width, srcH = picture->height;
    if (srcW > srcH * shown)
      srcW = std::clamp(static_cast<int>(std::lround(srcH * shown)), 1, picture->width);
    else
      srcH = std::clamp(static_cast<int>(std::lround(srcW / shown)), 1, picture->height);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture->width;
    info.bmiHeader.biHeight = -picture->height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetStretchBltMode(m_canvas->Dc(), HALFTONE);
    StretchDIBits(m_canvas->Dc(), inner.left, inner.top, boxW, boxH, (picture->width - srcW) / 2,
                  (picture->height - srcH) / 2, srcW, srcH, picture->pixels.data(), &info, DIB_RGB_COLORS,
                  SRCCOPY);
    return;
  }
  // A small landscape marks the place of the album's picture.
  const double w = inner.right - inner.left, h = inner.bottom - inner.top;
  if (w < 12 || h < 12) return;
  const COLORREF mark = Lighten(look.fill, look.frame, 0.3);
  const double l = inner.left, t = inner.top, b = inner.bottom;
  const double sun = std::min(w, h) * 0.11;
  BlendEllipse(view, l + w * 0.72 - sun, t + h * 0.3 - sun, l + w * 0.72 + sun, t + h * 0.3 + sun, mark, 230);
  const PointF hills[] = {{l, b},
                          {l + w * 0.3, t + h * 0.48},
                          {l + w * 0.52, t + h * 0.74},
                          {l + w * 0.7, t + h * 0.56},
                          {l + w, t + h * 0.82},
                          {l + w, b}};
  BlendPolygon(view, hills, mark, 230);
}

void MenuRenderer::DrawButton(const PixelView& view, const MenuTemplate& menu, const MenuScreen& screen,
                              const CMenuButton& button) {
  const int id = button.GetButtonID() == CMenuButton::kNextPage ? 1 : 0;
  const ButtonLook& look = menu.buttons[id];
  // Edges kept to fractions of a pixel: a disc a few dozen pixels wide stays round.
  const RECT d = button.DesignRect();
  const double left = screen.ToTvXf(d.left), right = screen.ToTvXf(d.right);
  const double top = screen.ToTvYf(d.top), bottom = screen.ToTvYf(d.bottom);
  const double w = right - left, h = bottom - top, dir = id == 1 ? 1.0 : -1.0;
  BlendEllipse(view, left, top, right, bottom, look.fill, Alpha(look.opacity));
  BlendEllipse(view, left, top, right, bottom, look.color, 200, std::max(1.5, std::min(w, h) * 0.05));
  const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  const PointF arrow[] = {
      {cx + dir * w * 0.22, cy}, {cx - dir * w * 0.14, cy - h * 0.24}, {cx - dir * w * 0.14, cy + h * 0.24}};
  BlendPolygon(view, arrow, look.color, 255);
}

const MenuRenderer::TextInk& MenuRenderer::Ink(HFONT font, const std::string& text) {
  auto key = std::make_pair(font, text);
  if (auto found = m_inks.find(key); found != m_inks.end()) return found->second;
  if (m_inks.size() > 256) m_inks.clear();  // texts typed over and over
  TextInk ink;
  HDC measure = m_canvas->Dc();
  HGDIOBJ old = SelectObject(measure, font);
  SIZE size{0, 0};
  GetTextExtentPoint32(measure, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(measure, old);
  // Room for glyphs reaching past their advance (italic and bold overhangs) and past the cell
  // (stacked marks of Thai and Devanagari, tall glyphs of a fallback face).
  ink.pad = std::max<int>(2, size.cy / 2);
  ink.padY = std::max<int>(2, size.cy / 2);
  ink.width = size.cx + 2 * ink.pad;
  ink.height = std::max<int>(1, size.cy) + 2 * ink.padY;
  Canvas canvas(ink.width, ink.height);
  if (canvas.Valid()) {
    const size_t count = static_cast<size_t>(ink.width) * ink.height;
    // The canvas keeps no alpha of what text draws, and colour glyphs (emoji) are laid over the
    // ground in their own colours whatever the text colour. So the text is drawn three times:
    // white on black, black on black and black on white. Their differences part the glyphs in
    // the text colour (white less black text over black) from the colour glyphs (black text
    // over black: their premultiplied colours alone), and what the ground keeps (black text over
    // white less over black) tells the colour glyphs' alpha.
    const auto draw = [&](COLORREF ground, COLORREF letters) {
      BlendRect(canvas.Pixels(), RECT{0, 0, ink.width, ink.height}, ground, 255);
      HGDIOBJ previous = SelectObject(canvas.Dc(), font);
      SetBkMode(canvas.Dc(), TRANSPARENT);
      SetTextColor(canvas.Dc(), letters);
      TextOut(canvas.Dc(), ink.pad, ink.padY, text.c_str(), static_cast<int>(text.size()));
      SelectObject(canvas.Dc(), previous);
      const PixelView drawn = canvas.Pixels();
      std::vector<uint32_t> pixels(count);
      for (int y = 0; y < ink.height; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * ink.width], drawn.Row(y), ink.width * sizeof(uint32_t));
      return pixels;
    };
    const std::vector<uint32_t> white = draw(RGB(0, 0, 0), RGB(255, 255, 255));
    const std::vector<uint32_t> dark = draw(RGB(0, 0, 0), RGB(0, 0, 0));
    const std::vector<uint32_t> kept = draw(RGB(255, 255, 255), RGB(0, 0, 0));
    ink.coverage.resize(count);
    ink.colour.resize(count);
    bool coloured = false;
    for (size_t i = 0; i < count; ++i) {
      const int own = static_cast<int>(dark[i] >> 8 & 0xFF);
      const int mono = std::max(0, static_cast<int>(white[i] >> 8 & 0xFF) - own);
      const int ground = std::max(0, static_cast<int>(kept[i] >> 8 & 0xFF) - own);
      const uint32_t alpha = static_cast<uint32_t>(std::clamp(255 - ground - mono, 0, 255));
      ink.coverage[i] = static_cast<uint8_t>(mono);
      ink.colour[i] = alpha << 24 | (dark[i] & 0x00FFFFFFu);
      coloured = coloured || ink.colour[i] != 0;
    }
    if (!coloured) {
      ink.colour.clear();
      ink.colour.shrink_to_fit();
    }
  }
  return m_inks.emplace(std::move(key), std::move(ink)).first->second;
}

void MenuRenderer::BlendInk(const PixelView& view, const TextInk& ink, double x, int y, COLORREF color,
                            double pixelAspect, bool silhouette) {
  if (ink.coverage.empty() || !(pixelAspect > 0)) return;
  y -= ink.padY;
  // Source columns (square pixels) that screen column c shows: [(c - x) * pixelAspect + pad, ...).
  const double left = x - ink.pad / pixelAspect, right = left + ink.width / pixelAspect;
  const int c0 = std::max(0, static_cast<int>(std::floor(left))),
            c1 = std::min(view.width, static_cast<int>(std::ceil(right)));
  const int r0 = std::max(0, -y), r1 = std::min(ink.height, view.height - y);
  const int red = GetRValue(color), green = GetGValue(color), blue = GetBValue(color);
  const bool coloured = !ink.colour.empty();
  for (int r = r0; r < r1; ++r) {
    const uint8_t* source = ink.coverage.data() + static_cast<size_t>(r) * ink.width;
    const uint32_t* own = coloured ? ink.colour.data() + static_cast<size_t>(r) * ink.width : nullptr;
    uint32_t* row = view.Row(y + r);
    for (int c = c0; c < c1; ++c) {
      const double from = (c - left) * pixelAspect;
      const auto share = [&](double sum) { return sum / pixelAspect / 255.0; };
      const double a = share(CoverageOver(source, ink.width, from, from + pixelAspect));
      const uint32_t p = row[c];
      if (!coloured) {
        if (a <= 0) continue;
        const double keep = 1 - std::min(a, 1.0);
        const auto mix = [&](int under, int over) {
          return static_cast<uint32_t>(std::lround(under * keep + over * (1 - keep)));
        };
        row[c] = (p & 0xFF000000u) | mix((p >> 16) & 0xFF, red) << 16 | mix((p >> 8) & 0xFF, green) << 8 |
                 mix(p & 0xFF, blue);
        continue;
      }
      // The colour glyphs' own alpha; a shadow is the silhouette of every glyph.
      const double alpha = share(ChannelOver(own, ink.width, from, from + pixelAspect, 3));
      if (a + alpha <= 0) continue;
      const double keep = 1 - std::min(a + alpha, 1.0);
      const auto mix = [&](int channel, int tint) {
        // Premultiplied: the glyphs in the text's colour plus the colour glyphs' own.
        const double glyphs =
            silhouette
                ? tint * (1 - keep)
                : tint * a + 255 * share(ChannelOver(own, ink.width, from, from + pixelAspect, channel));
        const int under = static_cast<int>(p >> (8 * channel) & 0xFF);
        return static_cast<uint32_t>(std::clamp<long>(std::lround(under * keep + glyphs), 0, 255));
      };
      row[c] = (p & 0xFF000000u) | mix(2, red) << 16 | mix(1, green) << 8 | mix(0, blue);
    }
  }
}

void MenuRenderer::DrawMenuText(const PixelView& view, const MenuScreen& screen, const CMenuText& text) {
  const std::string& shown = text.ShownText();
  if (shown.empty()) return;
  const TextStyle& style = text.Style();
  // Drawn with square pixels, then narrowed to the screen's pixels: the letters keep the font's
  // own shape on the TV.
  const TextInk& ink = Ink(Font(style, std::max(1, screen.ToTvY(style.size))), shown);
  const POINT at = text.DesignPosition();
  const double x = screen.ToTvXf(at.x);
  const int y = screen.ToTvY(at.y);
  if (style.shadow)
    BlendInk(view, ink, x + std::max(1.0, style.shadowSize * screen.UnitX()),
             y + std::max(1, screen.ToTvY(style.shadowSize)), style.shadowColor, screen.PixelAspect(),
             /*silhouette*/ true);
  BlendInk(view, ink, x, y, style.color, screen.PixelAspect(), /*silhouette*/ false);
}

bool MenuRenderer::DrawPage(HDC dc, const MenuTemplate& menu, const MenuScreen& screen,
                            const CObList* objects, double phase, const BackgroundPicture& backgroundImage,
                            std::span<const AlbumEntry> albums) {
  if (!m_canvas || m_canvas->Width() != screen.width || m_canvas->Height() != screen.height) {
    m_canvas = std::make_unique<Canvas>(screen.width, screen.height);
    m_backgroundWidth = m_backgroundHeight = 0;
  }
  if (!m_canvas->Valid()) {
    m_canvas.reset();
    return false;
  }
  PrepareBackground(menu, backgroundImage, screen.aspect);
  const PixelView view = m_canvas->Pixels();
  for (int y = 0; y < view.height; ++y)
    std::memcpy(view.Row(y), &m_background[static_cast<size_t>(y) * view.width],
                view.width * sizeof(uint32_t));
  DrawShapes(view, menu, screen, phase);

  if (objects) {
    // Pictures first, texts over them (an album's number sits on its thumbnail).
    for (POSITION pos = objects->GetHeadPosition(); pos;) {
      const CObject* object = objects->GetNext(pos);
      if (object->IsKindOf(RUNTIME_CLASS(CMenuThumbnail))) {
        const auto* thumbnail = static_cast<const CMenuThumbnail*>(object);
        const int album = thumbnail->GetIndex();
        const AlbumPicture* picture =
            album >= 0 && album < static_cast<int>(albums.size()) ? &albums[album].picture : nullptr;
        DrawThumbnail(view, menu, screen, thumbnail->DesignRect(), picture);
      } else if (object->IsKindOf(RUNTIME_CLASS(CMenuButton)))
        DrawButton(view, menu, screen, *static_cast<const CMenuButton*>(object));
    }
    for (POSITION pos = objects->GetHeadPosition(); pos;) {
      const CObject* object = objects->GetNext(pos);
      if (object->IsKindOf(RUNTIME_CLASS(CMenuText)))
        DrawMenuText(view, screen, *static_cast<const CMenuText*>(object));
    }
  }
  return BitBlt(dc, 0, 0, screen.width, screen.height, m_canvas->Dc(), 0, 0, SRCCOPY) != FALSE;
}

namespace {

int Band(const MenuScreen& screen) {
  return std::max(3, screen.ToTvY(4));
}

int Gap(const MenuScreen& screen) {
  return std::max(2, screen.WidthToTv(4));
}

void Unite(RECT& into, const RECT& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (into.right <= into.left || into.bottom <= into.top) {
    into = r;
    return;
  }
  into = RECT{std::min(into.left, r.left), std::min(into.top, r.top), std::max(into.right, r.right),
              std::max(into.bottom, r.bottom)};
}

// Free pixels between two rectangles along the axis that separates them most (negative when they
// overlap).
int Separation(const RECT& a, const RECT& b) {
  const LONG across = std::max(b.left - a.right, a.left - b.right);
  const LONG down = std::max(b.top - a.bottom, a.top - b.bottom);
  return static_cast<int>(std::max(across, down));
}

}  // namespace

RECT FocusCore(const MenuScreen& screen, const FocusTarget& target) {
  RECT core{0, 0, 0, 0};
  if (target.thumbnail) Unite(core, screen.ToTv(target.thumbnail->DesignRect()));
  if (target.text) Unite(core, target.text->GetTextRect());
  if (target.button) Unite(core, target.button->GetRect());
  return core;
}

RECT FocusPlace(const MenuScreen& screen, const FocusTarget& target) {
  RECT place{0, 0, 0, 0};
  if (target.thumbnail) Unite(place, screen.ToTv(target.thumbnail->DesignRect()));
  if (target.text) Unite(place, target.text->GetPlaceRect());
  if (target.button) Unite(place, target.button->GetRect());
  return place;
}

std::vector<RECT> FocusRooms(const std::vector<RECT>& cores, int want) {
  std::vector<RECT> rooms;
  for (size_t i = 0; i < cores.size(); ++i) {
    int margin = want;
    for (size_t j = 0; j < cores.size(); ++j)
      if (j != i && cores[j].right > cores[j].left) {
        // Each of the two takes half of the free space; a button area's rows are widened to
        // start even and end odd, which may take one more row on each side.
        margin = std::min(margin, (Separation(cores[i], cores[j]) - 3) / 2);
      }
    margin = std::max(margin, 0);
    const RECT& c = cores[i];
    rooms.push_back(RECT{c.left - margin, c.top - margin, c.right + margin, c.bottom + margin});
  }
  return rooms;
}

int HighlightReach(const MenuScreen& screen) {
  const int band = Band(screen);
  return std::max(Gap(screen) + band, band / 2 + band);
}

BitmapPtr MenuRenderer::DrawMask(const MenuTemplate& menu, const MenuScreen& screen,
                                 const FocusTarget& target, const RECT& room) {
  Canvas mask(screen.width, screen.height);
  if (!mask.Valid()) return nullptr;
  const PixelView view = mask.Pixels();
  BlendRect(view, RECT{0, 0, view.width, view.height}, RGB(0, 0, 0), 255);
  const int band = Band(screen);
  if (target.thumbnail) {
    // A ring around the thumbnail, as far out as the room allows (over the thumbnail's frame
    // where the entries stand close).
    const CRect r = screen.ToTv(target.thumbnail->DesignRect());
    const int gap = Gap(screen);
    const RECT outer{
        std::max<LONG>(r.left - gap - band, room.left), std::max<LONG>(r.top - gap - band, room.top),
        std::min<LONG>(r.right + gap + band, room.right), std::min<LONG>(r.bottom + gap + band, room.bottom)};
    BlendRect(view, RECT{outer.left, outer.top, outer.right, outer.top + band}, menu.highlight, 255);
    BlendRect(view, RECT{outer.left, outer.bottom - band, outer.right, outer.bottom}, menu.highlight, 255);
    BlendRect(view, RECT{outer.left, outer.top, outer.left + band, outer.bottom}, menu.highlight, 255);
    BlendRect(view, RECT{outer.right - band, outer.top, outer.right, outer.bottom}, menu.highlight, 255);
  }
  if (target.text) {
    // A bar under the text, raised where the room ends sooner.
    const CRect r = target.text->GetTextRect();
    const LONG bottom = std::min<LONG>(r.bottom + band / 2 + band, room.bottom);
    BlendRect(
        view,
        RECT{std::max<LONG>(r.left, room.left), bottom - band, std::min<LONG>(r.right, room.right), bottom},
        menu.highlight, 255);
  }
  if (target.button) {
    const CRect r = target.button->GetRect();
    BlendEllipse(view, r.left, r.top, r.right, r.bottom, menu.highlight, 255);
  }
  return mask.DetachBitmap();
}

}  // namespace pictavo::menu
