// Fonts as objects, text metrics and single-line text output.
#include <algorithm>
#include <cstring>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/Shaping.h"
#include "platform/gdi/TextCharset.h"
#include "platform/gdi/TextRender.h"

namespace pictavo::gdi {
namespace {

// Quarter turns of an escapement in tenths of a degree, counter-clockwise.
int QuarterTurns(LONG escapement) {
  // The double modulo brings negative angles into 0..3599: -900 becomes 2700.
  int e = static_cast<int>(((escapement % 3600) + 3600) % 3600);
  // Rounds to the nearest quarter: 449 gives 0 and 450 gives 1. The final modulo wraps angles just
  // short of a full circle, so 3200 gives 4 and then 0.
  return ((e + 450) / 900) % 4;
}

// Text space (u along the baseline, v downwards) to device offsets and back.
POINT Forward(int turns, int u, int v) {
  // Device y grows downwards, so after one counter-clockwise turn a step along the baseline goes
  // to smaller y: u = 10, v = 0 lands at (0, -10).
  switch (turns) {
    case 1:
      return POINT{v, -u};
    case 2:
      return POINT{-u, -v};
    case 3:
      return POINT{-v, u};
  }
  return POINT{u, v};
}
POINT Backward(int turns, int dx, int dy) {
  // Exact inverse of Forward for the same turn: one turn sends (u, v) to (v, -u), and this sends
  // (v, -u) back to (u, v). Change the two together.
  switch (turns) {
    case 1:
      return POINT{-dy, dx};
    case 2:
      return POINT{-dx, -dy};
    case 3:
      return POINT{dy, -dx};
  }
  return POINT{dx, dy};
}

// Device rectangle covered by the text-space rectangle [u0, u1) x [v0, v1).
RECT DeviceBox(int turns, int x, int y, int u0, int v0, int u1, int v1) {
  // Turns the first and the last included pixel and adds 1 afterwards; turning the exclusive edges
  // would shift the box by a pixel. A 10 x 2 box at the origin after one turn has corners (0, 0)
  // and (1, -9), giving {0, -9, 2, 1}: 2 wide and 10 high.
  POINT a = Forward(turns, u0, v0), b = Forward(turns, u1 - 1, v1 - 1);
  return RECT{x + std::min(a.x, b.x), y + std::min(a.y, b.y), x + std::max(a.x, b.x) + 1,
              y + std::max(a.y, b.y) + 1};
}

inline uint32_t Blend(uint32_t d, uint32_t c, uint32_t a) {
  // The destination's top byte is carried over unchanged.
  uint32_t out = d & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    int dc = static_cast<int>((d >> shift) & 0xFF), cc = static_cast<int>((c >> shift) & 0xFF);
    // Integer division truncates towards zero, so the rounding bias takes the sign of the
    // difference. From 200 towards 100 at coverage 128: (-12800 - 127) / 255 = -50, giving 150.
    int v = dc + ((cc - dc) * static_cast<int>(a) + (cc >= dc ? 127 : -127)) / 255;
    out |= static_cast<uint32_t>(v) << shift;
  }
  return out;
}

// `src` (premultiplied BGRA) laid over `dst`.
inline uint32_t OverPremultiplied(uint32_t dst, uint32_t src) {
  // The share of the destination that shows through. Source alpha 255 leaves none of it; an
  // all-zero source pixel leaves the destination as it was.
  const uint32_t keep = 255 - (src >> 24);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t d = (dst >> shift) & 0xFF, s = (src >> shift) & 0xFF;
    // The source is not scaled again, as its channels already include its alpha. The clamp keeps a
    // sum above 255 from spilling into the next channel.
    out |= std::min<uint32_t>(255, s + (d * keep + 127) / 255) << shift;
  }
  return out;
}

}  // namespace

std::shared_ptr<RealizedFont> FontOf(DeviceContext& dc) {
  // With no font selected, a height of 16 and an empty face name are asked for instead. The result
  // can be null, which callers test for.
  if (dc.state.font) return RealizeFont(dc.state.font->logFont);
  LOGFONTA lf{};
  lf.lfHeight = 16;
  return RealizeFont(lf);
}

ParagraphDirection DirectionOfText(const DcState& state, const std::u32string& chars, bool rightToLeftAsked) {
  // A direction set on the DC wins over everything; next comes a right-to-left request from the
  // call or the text alignment, and only then is the text itself looked at.
  if (state.paragraph) return *state.paragraph;
  return rightToLeftAsked || (state.textAlign & TA_RTLREADING) ? ParagraphDirection::RightToLeft()
                                                               : ParagraphDirection::Of(chars);
}

// Chooses between shaping and plain layout. Symbol faces take the plain path even for
// right-to-left text. That path fills no clusters, which is how DrawRun later knows to place one
// glyph per code point.
TextRun LayoutRun(RealizedFont& font, std::u32string chars, int charExtra, const std::vector<int>* dx,
                  ParagraphDirection direction) {
  TextRun run;
  run.chars = std::move(chars);
  if (!font.IsSymbolFace() && (NeedsShaping(run.chars) || direction.RightToLeftReading())) {
    ShapeRun(font, run, charExtra, dx, direction);
    return run;
  }
  run.advances.reserve(run.chars.size());
  for (size_t i = 0; i < run.chars.size(); ++i) {
    // A given spacing replaces both the font's advance and charExtra. Code points beyond the end
    // of the array fall back to the font.
    int advance = dx && i < dx->size() ? (*dx)[i] : font.Advance(run.chars[i]) + charExtra;
    run.advances.push_back(advance);
    run.width += advance;
  }
  return run;
}

std::vector<int> AdvancesOf(RealizedFont& font, const std::u32string& chars, int charExtra,
                            ParagraphDirection direction) {
  // The same test as in LayoutRun. The two must stay in step, or widths measured here would differ
  // from those drawn.
  if (!font.IsSymbolFace() && (NeedsShaping(chars) || direction.RightToLeftReading())) {
    TextRun run;
    run.chars = chars;
    ShapeRun(font, run, charExtra, nullptr, direction);
    // A member of a local is not moved on return by itself; without the move the vector would be
    // copied.
    return std::move(run.advances);
  }
  std::vector<int> advances;
  advances.reserve(chars.size());
  for (char32_t c : chars) advances.push_back(font.Advance(c) + charExtra);
  return advances;
}

// Draws in two stages. Glyphs and lines are first gathered upright in text space, in a coverage
// mask and, for colour glyphs, a separate layer. Then each device pixel inside the clip looks up
// its place there. A pixel is thus blended with the text colour once, even where glyphs overlap,
// and turned text needs no glyph bitmaps of its own.
void DrawRun(DeviceContext& dc, DrawScope& scope, RealizedFont& font, const TextRun& run, int x, int y,
             const RunOptions& options) {
  if (!scope) return;
  const TEXTMETRICA& tm = font.Metrics();
  int turns = QuarterTurns(font.LogFont().lfEscapement);
  // Reference point in text space: u from the run's start, v from the cell's top.
  int u0 = 0;
  // TA_CENTER contains the TA_RIGHT bit, so it needs a full comparison and must be tested first.
  if ((options.align & TA_CENTER) == TA_CENTER)
    u0 = -run.width / 2;
  else if (options.align & TA_RIGHT)
    u0 = -run.width;
  int cellTop = 0;
  // TA_BASELINE likewise contains the TA_BOTTOM bit. With baseline alignment cellTop is -tmAscent,
  // which puts the baseline at v = 0, the reference point.
  if ((options.align & TA_BASELINE) == TA_BASELINE)
    cellTop = -tm.tmAscent;
  else if (options.align & TA_BOTTOM)
    cellTop = -tm.tmHeight;
  int baseline = cellTop + tm.tmAscent;

  RegionData clip = options.clip ? scope.Clip().Intersected(*options.clip) : scope.Clip();
  bool mono = dc.IsMonochrome();
  uint32_t color = PixelFromColor(dc.state.textColor);
  // The colour is reduced to the monochrome form once here; the pixel loops then write it
  // directly.
  if (mono) color = ToMono(color);

  // The cells are painted before any glyph, so partly covered glyph edges blend with the
  // background colour and not with what was there before.
  if (options.fillCells && run.width > 0) {
    uint32_t bk = PixelFromColor(dc.state.bkColor);
    RECT cells = DeviceBox(turns, x, y, u0, cellTop, u0 + run.width, cellTop + tm.tmHeight);
    RegionData area = clip.Intersected(cells);
    Surface& s = scope.Target();
    for (const Band& band : area.Bands())
      for (const Span& span : band.spans)
        for (int yy = band.top; yy < band.bottom; ++yy)
          std::fill(s.Row(yy).data() + span.left, s.Row(yy).data() + span.right, mono ? ToMono(bk) : bk);
    scope.Touch(cells);
  }

  // Where each glyph goes: its pen position along the baseline and its drop below it.
  struct Placed {
    const Glyph* glyph;  // kept by the font, which outlives this call
    int u, v;
  };
  std::vector<Placed> placed;
  // The extra underline's span: the code points [underlineFrom, underlineTo) wherever they are drawn.
  int markFrom = INT32_MAX, markTo = INT32_MIN;
  // Widens the underline span when a cluster overlaps the range at all. A cluster at 3 with 2 code
  // points and the range [4, 6) passes, as 3 < 6 and 5 > 4, and is marked in full. One span is
  // kept, so matching clusters that are drawn apart are joined across the gap.
  const auto marks = [&](size_t first, size_t count, int left, int right) {
    if (options.underlineFrom < 0 || options.underlineTo <= options.underlineFrom) return;
    if (static_cast<int>(first) < options.underlineTo &&
        static_cast<int>(first + count) > options.underlineFrom)
      markFrom = std::min(markFrom, left), markTo = std::max(markTo, right);
  };
  int pen = u0;
  // Plain layout: code points, advances and glyphs correspond one to one.
  if (run.clusters.empty()) {
    placed.reserve(run.chars.size());
    for (size_t i = 0; i < run.chars.size(); ++i) {
      placed.push_back(Placed{&font.GlyphOf(run.chars[i]), pen, baseline});
      marks(i, 1, pen, pen + run.advances[i]);
      pen += run.advances[i];
    }
  } else {
    placed.reserve(run.glyphs.size());
    // Clusters are walked in the order they are drawn, which may differ from the order of the
    // text; cluster.first leads back to the code points.
    for (const Cluster& cluster : run.clusters) {
      // The pen moves by the summed advances of the cluster's code points, not by its glyphs.
      // Spacing given by the caller therefore decides where the next cluster starts.
      int width = 0;
      for (size_t i = cluster.first; i < cluster.first + cluster.count && i < run.advances.size(); ++i)
        width += run.advances[i];
      for (size_t g = cluster.glyphFrom; g < cluster.glyphTo; ++g)
        placed.push_back(Placed{run.glyphs[g].glyph, pen + run.glyphs[g].dx, baseline + run.glyphs[g].dy});
      marks(cluster.first, cluster.count, pen, pen + width);
      pen += width;
    }
  }

  // Coverage mask in text space, covering every glyph's bitmap and the cells; colour glyphs go
  // to a layer of their own, laid over the text.
  int minU = u0, maxU = u0 + run.width, minV = cellTop, maxV = cellTop + tm.tmHeight;
  bool colour = false;
  for (const Placed& p : placed) {
    const Glyph& g = *p.glyph;
    if (g.width > 0 && g.height > 0) {
      // Glyphs may reach outside their cells: one with left = -2 at the start of the run moves
      // minU to u0 - 2. The box must take in all of this, because maskAt does no range check.
      minU = std::min(minU, p.u + g.left);
      maxU = std::max(maxU, p.u + g.left + g.width);
      minV = std::min(minV, p.v - g.top);
      maxV = std::max(maxV, p.v - g.top + g.height);
      colour = colour || !g.color.empty();
    }
  }
  int mw = maxU - minU, mh = maxV - minV;
  if (mw <= 0 || mh <= 0) return;
  // On a monochrome target colour glyphs go through the coverage mask like the others, and no
  // layer is allocated.
  colour = colour && !mono;
  std::vector<uint8_t> mask(static_cast<size_t>(mw) * static_cast<size_t>(mh), 0);
  std::vector<uint32_t> layer(colour ? mask.size() : 0, 0);  // premultiplied
  auto maskAt = [&](int u, int v) -> uint8_t& {
    return mask[static_cast<size_t>(v - minV) * mw + (u - minU)];
  };
  for (const Placed& p : placed) {
    const Glyph& g = *p.glyph;
    const bool inColour = colour && !g.color.empty();
    for (int gy = 0; gy < g.height; ++gy)
      for (int gx = 0; gx < g.width; ++gx) {
        const size_t at = static_cast<size_t>(gy) * g.width + gx;
        uint8_t c = g.coverage[at];
        if (!c) continue;
        const int u = p.u + g.left + gx, v = p.v - g.top + gy;
        if (inColour) {
          uint32_t& d = layer[static_cast<size_t>(v - minV) * mw + (u - minU)];
          // Colour glyphs are composed with each other here, in the order placed; a later one
          // covers an earlier one.
          d = OverPremultiplied(d, g.color[at]);
          continue;
        }
        uint8_t& m = maskAt(u, v);
        // The larger coverage wins. Adding them up would darken the places where neighbouring
        // glyphs touch.
        m = std::max(m, c);
      }
  }
  // Writes full coverage for a horizontal bar, cut to the mask's box. The box was sized from cells
  // and glyphs alone, so a part of a line that falls outside them is not drawn.
  auto line = [&](int from, int to, int top, int thickness) {
    for (int v = top; v < top + thickness; ++v)
      if (v >= minV && v < maxV)
        for (int u = std::max(from, minU); u < std::min(to, maxU); ++u) maskAt(u, v) = 255;
  };
  const LOGFONTA& lf = font.LogFont();
  if (lf.lfUnderline)
    line(u0, u0 + run.width, baseline + font.UnderlinePosition(), font.UnderlineThickness());
  if (lf.lfStrikeOut)
    line(u0, u0 + run.width, baseline - font.StrikeoutPosition(), font.UnderlineThickness());
  // If nothing was marked, the start values INT32_MAX and INT32_MIN make this test false.
  if (markFrom < markTo)
    line(markFrom, markTo, baseline + font.UnderlinePosition(), font.UnderlineThickness());

  RECT box = DeviceBox(turns, x, y, minU, minV, maxU, maxV);
  Surface& s = scope.Target();
  ForEachClipped(clip, box, [&](int left, int top, int right, int bottom) {
    for (int yy = top; yy < bottom; ++yy) {
      uint32_t* row = s.Row(yy).data();
      for (int xx = left; xx < right; ++xx) {
        // Goes from the device pixel back to text space, so the loop leaves no holes and writes no
        // pixel twice, whatever the turn.
        POINT t = Backward(turns, xx - x, yy - y);
        if (t.x < minU || t.x >= maxU || t.y < minV || t.y >= maxV) continue;
        uint8_t a = maskAt(t.x, t.y);
        if (colour) {
          const uint32_t over = layer[static_cast<size_t>(t.y - minV) * mw + (t.x - minU)];
          // Ordinary text goes down first and the colour layer over it. Both steps keep the row's
          // top byte.
          if (a) row[xx] = a == 255 ? (color | (row[xx] & 0xFF000000u)) : Blend(row[xx], color, a);
          if (over >> 24)
            row[xx] = (OverPremultiplied(row[xx], over) & 0x00FFFFFFu) | (row[xx] & 0xFF000000u);
          continue;
        }
        if (!a) continue;
        // One bit per pixel cannot hold partial coverage, so 128 and above counts as ink and the
        // rest is left alone.
        if (mono)
          row[xx] = a >= 128 ? color : row[xx];
        else
          row[xx] = a == 255 ? (color | (row[xx] & 0xFF000000u)) : Blend(row[xx], color, a);
      }
    }
    scope.Touch(RECT{left, top, right, bottom});
  });
}

}  // namespace pictavo::gdi

using namespace pictavo::gdi;

namespace {

std::vector<int> SpacingPerCodePoint(const INT* dx, const std::vector<size_t>& offsets, size_t byteCount) {
  // The spacing array has one entry per byte; a multi-byte character advances by their sum.
  std::vector<int> out;
  for (size_t i = 0; i < offsets.size(); ++i) {
    // A character's bytes run up to the start of the next one, or to the end of the text for the
    // last. For offsets {0, 1}, 3 bytes and spacing {7, 4, 3} the result is {7, 7}.
    size_t end = i + 1 < offsets.size() ? offsets[i + 1] : byteCount;
    int sum = 0;
    for (size_t b = offsets[i]; b < end; ++b) sum += dx[b];
    out.push_back(sum);
  }
  return out;
}

// The common path of the four text output calls: paints the opaque rectangle, decodes, lays out,
// draws and then moves the current position.
BOOL ExtTextOutUtf8(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                    const INT* dx) {
  if (count > 0 && !text) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcLock dc(hdc);
  if (!dc) return FALSE;
  std::shared_ptr<RealizedFont> font = FontOf(*dc);
  if (!font) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  DrawScope scope(*dc);
  RECT clipRect{};
  if (rect) clipRect = dc->ToSurface(*rect);
  // Comes before the text so as to lie under it, and does not depend on count: a call with no text
  // can be used to fill a rectangle.
  if (rect && (options & ETO_OPAQUE)) {
    uint32_t bk = PixelFromColor(dc->state.bkColor);
    FillRectRop(scope, clipRect, SolidPaint(dc->IsMonochrome() ? ToMono(bk) : bk), 0xF0);
  }
  std::vector<size_t> offsets;
  std::u32string chars = DecodeUtf8(text ? text : "", count, &offsets);
  std::vector<int> spacing;
  if (dx) spacing = SpacingPerCodePoint(dx, offsets, count);
  UINT align = dc->state.textAlign;
  // Must be worked out before the next line, which moves chars away.
  const ParagraphDirection direction = DirectionOfText(dc->state, chars, (options & ETO_RTLREADING) != 0);
  TextRun run = LayoutRun(*font, std::move(chars), dc->state.charExtra, dx ? &spacing : nullptr, direction);
  POINT origin{x, y};
  // With TA_UPDATECP the caller's x and y are ignored in favour of the DC's current position.
  if (align & TA_UPDATECP) origin = dc->state.position;
  RunOptions o;
  o.align = align;
  // Cells are not filled when the caller asked for an opaque rectangle.
  o.fillCells = dc->state.bkMode == OPAQUE && !(options & ETO_OPAQUE);
  o.clip = rect && (options & ETO_CLIPPED) ? &clipRect : nullptr;
  DrawRun(*dc, scope, *font, run, dc->SurfaceX(origin.x), dc->SurfaceY(origin.y), o);
  if (align & TA_UPDATECP) {
    if ((align & TA_CENTER) == TA_CENTER) {
      // The current position stays put for centred text.
    } else if (align & TA_RIGHT) {
      // Right-aligned text ends at the position and extends to its left, so the next piece belongs
      // in front of it.
      dc->state.position.x -= run.width;
    } else {
      dc->state.position.x += run.width;
    }
  }
  return TRUE;
}

// Measures with the same LayoutRun that drawing uses, charExtra included, so the two agree. The
// height is the font's cell height and does not depend on the text.
BOOL ExtentUtf8(HDC hdc, const char* text, int count, SIZE* size) {
  if (!size || count < 0 || (count > 0 && !text)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcLock dc(hdc);
  if (!dc) return FALSE;
  std::shared_ptr<RealizedFont> font = FontOf(*dc);
  if (!font) return FALSE;
  std::u32string chars = DecodeUtf8(text ? text : "", static_cast<size_t>(count));
  const ParagraphDirection direction = DirectionOfText(dc->state, chars, false);
  TextRun run = LayoutRun(*font, std::move(chars), dc->state.charExtra, nullptr, direction);
  size->cx = run.width;
  size->cy = font->Metrics().tmHeight;
  return TRUE;
}

}  // namespace

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  LOGFONTA lf = *font;
  // The caller's array may be filled to its last character; the copy is cut so that later string
  // calls find an end.
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(InsertObject(std::make_shared<FontObject>(lf)));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // Comparing with 0 before narrowing matters: a plain cast of 256 to BYTE would give 0 and lose
  // the flag.
  lf.lfItalic = static_cast<BYTE>(italic != 0);
  lf.lfUnderline = static_cast<BYTE>(underline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  // Checked before the cast to UINT, which would turn -1 into a huge length.
  if (count < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ExtTextOutUtf8(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
  if (count < 0 || (count > 0 && !text)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string utf8 = EncodeUtf8(text, static_cast<size_t>(count));
  return ExtTextOutUtf8(dc, x, y, 0, nullptr, utf8.data(), static_cast<UINT>(utf8.size()), nullptr);
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                 const INT* dx) {
  return ExtTextOutUtf8(dc, x, y, options, rect, text, count, dx);
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* dx) {
  if (count > 0 && !text) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string utf8 = EncodeUtf8(text, count);
  if (!dx)
    return ExtTextOutUtf8(dc, x, y, options, rect, utf8.data(), static_cast<UINT>(utf8.size()), nullptr);
  // Spread each wide character's spacing over its first UTF-8 byte.
  std::vector<INT> bytes;
  for (UINT i = 0; i < count; ++i) {
    std::string one = EncodeUtf8(text + i, 1);
    // ExtTextOutUtf8 sums spacing over a character's bytes, so the whole value on the first byte
    // and zeros on the rest add up to the original. A two-byte character with spacing 9 gives {9,
    // 0}.
    bytes.push_back(dx[i]);
    bytes.insert(bytes.end(), one.size() - 1, 0);
  }
  return ExtTextOutUtf8(dc, x, y, options, rect, utf8.data(), static_cast<UINT>(utf8.size()), bytes.data());
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size) {
  return ExtentUtf8(dc, text, count, size);
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
  if (count < 0 || (count > 0 && !text)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string utf8 = EncodeUtf8(text, static_cast<size_t>(count));
  return ExtentUtf8(dc, utf8.data(), static_cast<int>(utf8.size()), size);
}

// Reports how many bytes of the text fit in maxExtent. Both fit and dx may be null; dx, when
// given, needs room for count entries.
BOOL GetTextExtentExPointA(HDC hdc, LPCSTR text, int count, int maxExtent, int* fit, int* dx, SIZE* size) {
  if (!size || count < 0 || (count > 0 && !text)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcLock dc(hdc);
  if (!dc) return FALSE;
  std::shared_ptr<RealizedFont> font = FontOf(*dc);
  if (!font) return FALSE;
  std::vector<size_t> offsets;
  std::u32string chars = DecodeUtf8(text ? text : "", static_cast<size_t>(count), &offsets);
  const ParagraphDirection direction = DirectionOfText(dc->state, chars, false);
  TextRun run = LayoutRun(*font, std::move(chars), dc->state.charExtra, nullptr, direction);
  // Partial extents per byte: every byte of a character reports the extent after it.
  int total = 0, fitting = 0;
  for (size_t i = 0; i < run.advances.size(); ++i) {
    // Totals follow the order of the text, not the order on screen. For a one-byte and a two-byte
    // character with advances 6 and 7, dx becomes {6, 13, 13}, and a maxExtent of 10 gives a fit
    // of 1.
    total += run.advances[i];
    size_t end = i + 1 < offsets.size() ? offsets[i + 1] : static_cast<size_t>(count);
    for (size_t b = offsets[i]; b < end; ++b)
      if (dx) dx[b] = total;
    // Uses the character's end, so the result does not split a multi-byte one. A mark with zero
    // advance is counted along with the letter before it.
    if (total <= maxExtent) fitting = static_cast<int>(end);
  }
  if (fit) *fit = fitting;
  size->cx = run.width;
  size->cy = font->Metrics().tmHeight;
  return TRUE;
}

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* metrics) {
  if (!metrics) return FALSE;
  DcLock dc(hdc);
  if (!dc) return FALSE;
  std::shared_ptr<RealizedFont> font = FontOf(*dc);
  if (!font) return FALSE;
  *metrics = font->Metrics();
  return TRUE;
}

int GetTextFaceA(HDC hdc, int count, LPSTR face) {
  DcLock dc(hdc);
  if (!dc) return 0;
  // This is the name asked for in the LOGFONTA, not the family found for it; ResolvedFaceName
  // gives the latter.
  std::string name = dc->state.font ? dc->state.font->logFont.lfFaceName : "";
  // A null buffer asks for the size needed, terminator included; a filled buffer returns the
  // length without it. For "Tahoma" that is 7 for null, while a count of 4 writes "Tah" and
  // returns 3.
  if (!face) return static_cast<int>(name.size()) + 1;
  if (count <= 0) return 0;
  size_t n = std::min(name.size(), static_cast<size_t>(count - 1));
  std::memcpy(face, name.data(), n);
  face[n] = 0;
  return static_cast<int>(n);
}

int GetTextCharsetInfo(HDC hdc, FONTSIGNATURE* signature, DWORD /*flags*/) {
  // Cleared before the DC is looked up, so the caller has defined contents even for a bad handle.
  if (signature) *signature = FONTSIGNATURE{};
  DcLock dc(hdc);
  if (!dc) return DEFAULT_CHARSET;
  // Decided from the character set requested in the selected font alone; the face itself is not
  // examined.
  const bool symbol = dc->state.font && dc->state.font->logFont.lfCharSet == SYMBOL_CHARSET;
  if (signature) {
    signature->fsUsb[0] = symbol ? 0 : 1u;            // Basic Latin
    signature->fsCsb[0] = symbol ? 0x80000000u : 1u;  // symbol or Latin 1 code page
  }
  return symbol ? SYMBOL_CHARSET : ANSI_CHARSET;
}

int GetTextCharset(HDC hdc) {
  return GetTextCharsetInfo(hdc, nullptr, 0);
}

BOOL GetCharWidth32A(HDC hdc, UINT first, UINT last, INT* widths) {
  if (!widths || last < first) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcLock dc(hdc);
  if (!dc) return FALSE;
  std::shared_ptr<RealizedFont> font = FontOf(*dc);
  if (!font) return FALSE;
  // Codes are taken as Unicode code points and charExtra is not added. The array needs last -
  // first + 1 entries: 65 to 67 fills widths[0] to widths[2].
  for (UINT c = first; c <= last; ++c) widths[c - first] = font->Advance(static_cast<char32_t>(c));
  return TRUE;
}

namespace {

// Calls proc for each matching family and returns its last result; a 0 from proc ends the listing.
// If no family matches, proc is not called and the result stays 1.
int Enumerate(const char* onlyFace, FONTENUMPROCA proc, LPARAM data, BYTE charSet) {
  if (!proc) return 0;
  int result = 1;
  for (const FamilyInfo& family : FontFamilies()) {
    // A null or empty face lists all families; otherwise the name must match in full, ignoring
    // case.
    if (onlyFace && *onlyFace && strcasecmp(onlyFace, family.name.c_str()) != 0) continue;
    ENUMLOGFONTEXA elf{};
    LOGFONTA& lf = elf.elfLogFont;
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = OUT_STROKE_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily =
        static_cast<BYTE>((family.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH) | family.family);
    std::strncpy(lf.lfFaceName, family.name.c_str(), LF_FACESIZE - 1);
    // A platform name's full name is the installed family that stands in for it.
    const std::string& fullName = family.standsFor.empty() ? family.name : family.standsFor;
    std::strncpy(reinterpret_cast<char*>(elf.elfFullName), fullName.c_str(), LF_FULLFACESIZE - 1);
    std::strncpy(reinterpret_cast<char*>(elf.elfStyle), "Regular", LF_FACESIZE - 1);
    std::strncpy(reinterpret_cast<char*>(elf.elfScript), "Western", LF_FACESIZE - 1);
    NEWTEXTMETRICEXA ntm{};
    // A family that cannot be realised is still reported, with its metrics left at zero.
    if (std::shared_ptr<RealizedFont> font = RealizeFont(lf)) {
      static_cast<TEXTMETRICA&>(ntm.ntmTm) = font->Metrics();
      ntm.ntmTm.ntmSizeEM = 2048;
      ntm.ntmTm.ntmCellHeight = static_cast<UINT>(font->Metrics().tmHeight);
      ntm.ntmTm.ntmAvgWidth = static_cast<UINT>(font->Metrics().tmAveCharWidth);
    }
    ntm.ntmTm.ntmFlags = NTM_REGULAR;
    // Must follow the metrics assignment above, which would otherwise overwrite it with the
    // realised font's character set.
    ntm.ntmTm.tmCharSet = charSet;
    ntm.ntmFontSig.fsCsb[0] = 1;  // Latin 1
    // Outlines of other formats (Type 1 ...) are listed as neither raster nor TrueType faces.
    result = proc(&lf, &ntm.ntmTm, family.trueType ? TRUETYPE_FONTTYPE : 0, data);
    if (!result) break;
  }
  return result;
}

}  // namespace

int EnumFontsA(HDC dc, LPCSTR face, FONTENUMPROCA proc, LPARAM data) {
  return Enumerate(face, proc, data, ANSI_CHARSET);
}

int EnumFontFamiliesA(HDC dc, LPCSTR face, FONTENUMPROCA proc, LPARAM data) {
  return Enumerate(face, proc, data, ANSI_CHARSET);
}

int EnumFontFamiliesExA(HDC dc, LOGFONTA* font, FONTENUMPROCA proc, LPARAM data, DWORD) {
  if (!font) return 0;
  BYTE charSet = font->lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : font->lfCharSet;
  if (charSet != ANSI_CHARSET && charSet != SYMBOL_CHARSET)
    return 1;  // no faces for other scripts are listed
  // An empty face name in the caller's structure lists all families, as Enumerate treats it like
  // null.
  return Enumerate(font->lfFaceName, proc, data, charSet);
}

namespace pictavo::gdi {

// Expects lfHeight in tenths of a point. At 96 dpi, 80 gives 96 * 80 / 720 = 10.67, rounded to 11
// and stored as -11. The sign passed in does not matter: the result is made negative, which in a
// LOGFONTA means character height instead of cell height.
HFONT CreatePointFontIndirect(const LOGFONTA& font, HDC dc) {
  LOGFONTA lf = font;
  // Tenths of a point to pixels at the screen's 96 dpi.
  lf.lfHeight = -std::abs(MulDiv(GetDeviceCaps(dc, LOGPIXELSY), font.lfHeight, 720));
  return CreateFontIndirectA(&lf);
}

HFONT CreatePointFont(int pointSizeTenths, LPCSTR face, HDC dc) {
  LOGFONTA lf{};
  // Tenths of a point, not pixels, until CreatePointFontIndirect converts them.
  lf.lfHeight = pointSizeTenths;
  lf.lfCharSet = DEFAULT_CHARSET;
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreatePointFontIndirect(lf, dc);
}

std::string ResolvedFaceName(const char* requestedFace) {
  LOGFONTA lf{};
  // The size serves only to get a font realised; the family name is what is wanted. An empty
  // string means that no font could be realised.
  lf.lfHeight = -11;
  if (requestedFace) std::strncpy(lf.lfFaceName, requestedFace, LF_FACESIZE - 1);
  std::shared_ptr<RealizedFont> font = RealizeFont(lf);
  return font ? font->Family() : std::string{};
}

}  // namespace pictavo::gdi
