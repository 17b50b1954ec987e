// Drawing calls: clearing, filling and stroking shapes, images and text.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/ColourGlyphs.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/Path.h"
#include "platform/gdiplus/Pen.h"
#include "platform/gdiplus/TextLayout.h"

using namespace Gdiplus;
using namespace pictavo::gdiplus;

namespace {

// Carries out the flat GDI+ drawing calls with cairo. Shape calls build a path and pass it to Fill
// or Stroke, image calls end in PaintImage, and text is laid out first and then shown as runs of
// glyphs; the integer entry points convert their arguments and use the REAL ones. Painting runs
// inside a callback given to Render, which returns a device-space box holding what it may have
// touched; clearing an image whose DC is not lent writes the pixels directly instead. Shapes,
// images and text set the world transform before adding geometry or a source, because cairo
// interprets both in the coordinate system current at that moment.
GpStatus Fill(GpGraphics* g, const GpBrush* brush, const GpPath& path) {
  if (!g || !brush) return InvalidParameter;
  return Render(*g, [&](cairo_t* cr, const cairo_matrix_t& base) -> std::optional<Box> {
    // The last argument has to match the one given to PatternOf below. If only one of them were
    // true, a texture would sit half a pixel off the shape it fills.
    UseWorld(cr, base, *g, true);
    cairo_set_antialias(cr, AntialiasOf(g->smoothing));
    AppendPath(cr, path);
    // The rule decides what happens where figures overlap. For two nested rectangles running the
    // same way, winding counts 2 inside the inner one and fills it, while even-odd leaves it as a
    // hole.
    cairo_set_fill_rule(
        cr, path.fillMode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    CairoPattern pattern = PatternOf(*brush, g->interpolation, true);
    // cairo takes its own reference to the pattern, so the local handle may release it when the
    // callback ends. The pattern is also tied to the current matrix here, which is why UseWorld
    // comes first.
    cairo_set_source(cr, pattern.get());
    // The path's bounding box holds everything the fill covers, and the caller cuts it to the
    // clip: the fill's exact extents cost a whole pass over the path, which for a long text is
    // mostly lines outside the frame that cairo_fill itself leaves out.
    double x1, y1, x2, y2;
    // Has to be asked before cairo_fill, which consumes the current path; afterwards the extents
    // would be empty.
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    Box box = DeviceExtents(cr, x1, y1, x2, y2);
    cairo_fill(cr);
    return box;
  });
}

// Outlines a path with a pen. The Draw* shape calls rely on the null check here for the graphics
// and the pen, and check only the pointers they read themselves.
GpStatus Stroke(GpGraphics* g, const GpPen* pen, const GpPath& path) {
  if (!g || !pen) return InvalidParameter;
  return Render(*g, [&](cairo_t* cr, const cairo_matrix_t& base) -> std::optional<Box> {
    UseWorld(cr, base, *g, true);
    cairo_set_antialias(cr, AntialiasOf(g->smoothing));
    AppendPath(cr, path);
    // Comes before the extents are taken, because they depend on the line width, joins and caps
    // set on the context.
    ApplyPen(cr, *pen, g->interpolation, true);
    double x1, y1, x2, y2;
    // The path's own box would be too small here. A horizontal line from (0, 10) to (100, 10) has
    // a path box of no height, but a pen 4 wide covers y from 8 to 12.
    cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
    Box box = DeviceExtents(cr, x1, y1, x2, y2);
    cairo_stroke(cr);
    return box;
  });
}

GpPath RectanglePath(REAL x, REAL y, REAL width, REAL height) {
  GpPath path;
  AddRectangle(path, RectF(x, y, width, height));
  return path;
}

GpPath EllipsePath(REAL x, REAL y, REAL width, REAL height) {
  GpPath path;
  AddEllipse(path, RectF(x, y, width, height));
  return path;
}

// Converts any point type with X and Y members to REAL points. REAL is a float, so whole numbers
// are exact up to 16777216; beyond that, neighbouring coordinates can fall together.
template <class P>
std::vector<PointF> ToPointsF(const P* points, INT count) {
  std::vector<PointF> out;
  // A negative count is raised to 0 first: cast to size_t directly, -1 would become the largest
  // possible size and the reserve would throw. The loop then adds nothing and the result is empty.
  out.reserve(static_cast<size_t>(std::max(0, count)));
  for (INT i = 0; i < count; ++i)
    out.emplace_back(static_cast<REAL>(points[i].X), static_cast<REAL>(points[i].Y));
  return out;
}

GpPath OpenPath(const PointF* points, INT count) {
  GpPath path;
  AddLines(path, points, count);
  return path;
}

// Images: the source rectangle (pixels) onto the destination parallelogram of the world.
GpStatus PaintImage(GpGraphics* g, GpImage* image, double dx, double dy, double dw, double dh, double sx,
                    double sy, double sw, double sh) {
  if (!g || !image) return InvalidParameter;
  // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
  // Past this point the divisions by sw and sh are well defined.
  if (!(sw > 0) || !(sh > 0)) return InvalidParameter;
  // Only the part of the source inside the image is drawn, at the place it would have had.
  double cx1 = std::max(sx, 0.0), cy1 = std::max(sy, 0.0);
  double cx2 = std::min(sx + sw, static_cast<double>(image->Width()));
  double cy2 = std::min(sy + sh, static_cast<double>(image->Height()));
  // A source rectangle wholly outside the image, or a destination without area, is a success that
  // draws nothing. It also keeps a zero scale away from cairo, which would put the context into an
  // error state.
  if (cx1 >= cx2 || cy1 >= cy2 || dw == 0 || dh == 0) return Ok;
  // The scale comes from the whole source rectangle, not the part left after cutting, so cutting
  // does not stretch the picture. A negative dw or dh gives a negative scale and mirrors the
  // image.
  double kx = dw / sw, ky = dh / sh;
  // With sx = -10, sw = 100, dw = 200 and an image 50 wide, cx1 is 0, cx2 is 50 and kx is 2. The
  // drawn part then starts at dx + 20 and is 100 wide.
  double ox = dx + (cx1 - sx) * kx, oy = dy + (cy1 - sy) * ky;
  return Render(*g, [&](cairo_t* cr, const cairo_matrix_t& base) -> std::optional<Box> {
    // Drawing a bitmap into itself reads a copy.
    CairoSurface copy;
    cairo_surface_t* source = image->View();
    if (image == g->image) {
      copy = image->CopyOfView(RECT{0, 0, image->Width(), image->Height()});
      // The copy is owned by the handle declared outside this block, so the plain pointer stays
      // valid until the pattern takes its own reference.
      source = copy.get();
    }
    UseWorld(cr, base, *g, false);
    cairo_set_antialias(cr, AntialiasOf(g->smoothing));
    // Added before the translate and scale below. cairo keeps path points already transformed, so
    // those calls change only how the source is placed, not this rectangle.
    cairo_rectangle(cr, ox, oy, (cx2 - cx1) * kx, (cy2 - cy1) * ky);
    Box box = DeviceExtents(cr, ox, oy, ox + (cx2 - cx1) * kx, oy + (cy2 - cy1) * ky);
    // From here the origin is the corner of the drawn part and one unit is one source pixel, so
    // the pattern needs only a shift and no scale of its own.
    cairo_translate(cr, ox, oy);
    cairo_scale(cr, kx, ky);
    CairoPattern pattern(cairo_pattern_create_for_surface(source));
    cairo_matrix_t m;
    // A pattern matrix leads from user space to the pattern, the reverse of a drawing transform,
    // hence the positive shift: with cx1 = 5, the origin reads the image at x = 5.
    cairo_matrix_init_translate(&m, cx1, cy1);
    cairo_pattern_set_matrix(pattern.get(), &m);
    cairo_pattern_set_filter(pattern.get(), FilterOf(g->interpolation));
    // When filtering reaches past the image's edge it repeats the edge pixels; otherwise it would
    // blend in transparency and leave a faded border. The padding starts at the image's edge, not
    // at that of the source rectangle.
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern.get());
    cairo_fill(cr);
    return box;
  });
}

// Font options for a text rendering hint, owned by the caller. Metric hinting is off in every
// mode, so cairo does not round font metrics to whole pixels; the modes differ in antialiasing and
// in how far outlines are fitted to the grid.
CairoFontOptions TextOptions(TextRenderingHint hint) {
  CairoFontOptions options(cairo_font_options_create());
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  switch (hint) {
    case TextRenderingHintSingleBitPerPixelGridFit:
      cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_NONE);
      cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_FULL);
      break;
    case TextRenderingHintSingleBitPerPixel:
      cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_NONE);
      cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
      break;
    case TextRenderingHintAntiAlias:
      cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
      cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
      break;
    // Takes the system default, grid-fitted antialiasing and ClearType alike: all get grey
    // antialiasing with slight hinting, without subpixel colour.
    default:
      cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
      cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_SLIGHT);
      break;
  }
  return options;
}

// Shared by drawing and measuring, so a string is measured with the same layout it is drawn with.
// The size is resolved with a fixed 96, whatever the graphics, and a failed layout is reported as
// FontFamilyNotFound.
GpStatus LayOut(const WCHAR* string, INT length, const GpFont* font, const RectF* layoutRect,
                const GpStringFormat* format, TextLayout& layout) {
  if (!string || !font || !layoutRect) return InvalidParameter;
  if (!LayOutText(string, length, font->family.face, font->style, EmSize(*font, 96), *layoutRect, format,
                  layout))
    return FontFamilyNotFound;
  return Ok;
}

}  // namespace

namespace Gdiplus::DllExports {

// Sets every pixel within the clip to the colour, alpha included. Storing directly matters for
// nearly transparent colours: red 200 at alpha 1 premultiplies to 1 and would come back as 255.
GpStatus WINAPI GdipGraphicsClear(GpGraphics* graphics, ARGB color) {
  if (!graphics) return InvalidParameter;
  if (graphics->image && !graphics->lentDc) {
    // Stored as given, without a round trip through premultiplied values.
    GpImage& image = *graphics->image;
    RECT bounds{0, 0, image.Width(), image.Height()};
    // Intersecting with the bounds keeps the loops below inside the image even when the clip
    // reaches beyond it. Without a clip the area is the whole image.
    pictavo::gdi::RegionData area =
        graphics->clip ? graphics->clip->Intersected(bounds) : pictavo::gdi::RegionData(bounds);
    image.BeginStorageAccess();
    for (const RECT& r : area.Rects())
      for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x) image.StorePixel(x, y, color);
    image.StorageWritten();
    return Ok;
  }
  return Render(*graphics, [&](cairo_t* cr, const cairo_matrix_t&) -> std::optional<Box> {
    // SOURCE replaces what is there. With cairo's default operator, a translucent colour would be
    // blended over the old content instead of clearing it.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    SetSourceArgb(cr, color);
    cairo_paint(cr);
    // A paint has no edges of its own, so the box is unbounded and the caller's cut to the clip
    // gives the area really touched.
    return Box{-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL};
  });
}

GpStatus WINAPI GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  GpPath path;
  AddLine(path, PointF(x1, y1), PointF(x2, y2));
  return Stroke(graphics, pen, path);
}

GpStatus WINAPI GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2) {
  return GdipDrawLine(graphics, pen, static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2),
                      static_cast<REAL>(y2));
}

GpStatus WINAPI GdipDrawLines(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
  if (!points || count < 2) return InvalidParameter;
  return Stroke(graphics, pen, OpenPath(points, count));
}

GpStatus WINAPI GdipDrawLinesI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count) {
  // Checked here as well as in the REAL version, because the conversion reads the points before
  // that version is reached.
  if (!points || count < 2) return InvalidParameter;
  std::vector<PointF> p = ToPointsF(points, count);
  return GdipDrawLines(graphics, pen, p.data(), count);
}

GpStatus WINAPI GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height) {
  return Stroke(graphics, pen, RectanglePath(x, y, width, height));
}

GpStatus WINAPI GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height) {
  return GdipDrawRectangle(graphics, pen, static_cast<REAL>(x), static_cast<REAL>(y),
                           static_cast<REAL>(width), static_cast<REAL>(height));
}

GpStatus WINAPI GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height) {
  return Stroke(graphics, pen, EllipsePath(x, y, width, height));
}

GpStatus WINAPI GdipDrawEllipseI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height) {
  return GdipDrawEllipse(graphics, pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                         static_cast<REAL>(height));
}

GpStatus WINAPI GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
  // Two points are enough for an outline, whereas GdipFillPolygon asks for three, the fewest that
  // can enclose an area.
  if (!points || count < 2) return InvalidParameter;
  GpPath path;
  AddPolygon(path, points, count);
  return Stroke(graphics, pen, path);
}

GpStatus WINAPI GdipDrawPolygonI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count) {
  if (!points || count < 2) return InvalidParameter;
  std::vector<PointF> p = ToPointsF(points, count);
  return GdipDrawPolygon(graphics, pen, p.data(), count);
}

GpStatus WINAPI GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path) {
  if (!path) return InvalidParameter;
  return Stroke(graphics, pen, *path);
}

GpStatus WINAPI GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                                  REAL height) {
  return Fill(graphics, brush, RectanglePath(x, y, width, height));
}

GpStatus WINAPI GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width,
                                   INT height) {
  return GdipFillRectangle(graphics, brush, static_cast<REAL>(x), static_cast<REAL>(y),
                           static_cast<REAL>(width), static_cast<REAL>(height));
}

GpStatus WINAPI GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                                REAL height) {
  return Fill(graphics, brush, EllipsePath(x, y, width, height));
}

GpStatus WINAPI GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height) {
  return GdipFillEllipse(graphics, brush, static_cast<REAL>(x), static_cast<REAL>(y),
                         static_cast<REAL>(width), static_cast<REAL>(height));
}

GpStatus WINAPI GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count,
                                GpFillMode fillMode) {
  // Any other mode is refused here, since Fill would silently treat it as even-odd.
  if (!points || count < 3 || (fillMode != FillModeAlternate && fillMode != FillModeWinding))
    return InvalidParameter;
  GpPath path;
  path.fillMode = fillMode;
  AddPolygon(path, points, count);
  return Fill(graphics, brush, path);
}

GpStatus WINAPI GdipFillPolygonI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, INT count,
                                 GpFillMode fillMode) {
  // The fill mode is left to the REAL version, which checks it.
  if (!points || count < 3) return InvalidParameter;
  std::vector<PointF> p = ToPointsF(points, count);
  return GdipFillPolygon(graphics, brush, p.data(), count, fillMode);
}

// The path's own fill mode decides how overlapping figures are filled, so there is no mode
// argument as there is for polygons.
GpStatus WINAPI GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path) {
  if (!path) return InvalidParameter;
  return Fill(graphics, brush, *path);
}

GpStatus WINAPI GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y) {
  // The image's size is read while building the arguments, so the null check inside PaintImage
  // would come too late.
  if (!image) return InvalidParameter;
  // One image pixel becomes one world unit; any resolution stored with the image plays no part.
  return PaintImage(graphics, image, x, y, image->Width(), image->Height(), 0, 0, image->Width(),
                    image->Height());
}

GpStatus WINAPI GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y) {
  return GdipDrawImage(graphics, image, static_cast<REAL>(x), static_cast<REAL>(y));
}

GpStatus WINAPI GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width,
                                  REAL height) {
  if (!image) return InvalidParameter;
  return PaintImage(graphics, image, x, y, width, height, 0, 0, image->Width(), image->Height());
}

GpStatus WINAPI GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width,
                                   INT height) {
  return GdipDrawImageRect(graphics, image, static_cast<REAL>(x), static_cast<REAL>(y),
                           static_cast<REAL>(width), static_cast<REAL>(height));
}

GpStatus WINAPI GdipDrawImagePointRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL srcx,
                                       REAL srcy, REAL srcwidth, REAL srcheight, GpUnit srcUnit) {
  if (srcUnit != UnitPixel) return NotImplemented;
  // The destination takes the size of the source rectangle, so the scale is 1. Where that
  // rectangle leaves the image, the missing part stays blank: with srcx = -10, drawing starts at x
  // + 10.
  return PaintImage(graphics, image, x, y, srcwidth, srcheight, srcx, srcy, srcwidth, srcheight);
}

GpStatus WINAPI GdipDrawImagePointRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT srcx,
                                        INT srcy, INT srcwidth, INT srcheight, GpUnit srcUnit) {
  return GdipDrawImagePointRect(graphics, image, static_cast<REAL>(x), static_cast<REAL>(y),
                                static_cast<REAL>(srcx), static_cast<REAL>(srcy), static_cast<REAL>(srcwidth),
                                static_cast<REAL>(srcheight), srcUnit);
}

GpStatus WINAPI GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstx, REAL dsty,
                                      REAL dstwidth, REAL dstheight, REAL srcx, REAL srcy, REAL srcwidth,
                                      REAL srcheight, GpUnit srcUnit, const GpImageAttributes* attributes,
                                      DrawImageAbort, VOID*) {
  // Attributes are refused rather than ignored, so a caller learns that its colour changes would
  // not be applied. The abort callback is accepted but never called.
  if (attributes || srcUnit != UnitPixel) return NotImplemented;
  return PaintImage(graphics, image, dstx, dsty, dstwidth, dstheight, srcx, srcy, srcwidth, srcheight);
}

GpStatus WINAPI GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT dstx, INT dsty, INT dstwidth,
                                       INT dstheight, INT srcx, INT srcy, INT srcwidth, INT srcheight,
                                       GpUnit srcUnit, const GpImageAttributes* attributes,
                                       DrawImageAbort callback, VOID* callbackData) {
  return GdipDrawImageRectRect(graphics, image, static_cast<REAL>(dstx), static_cast<REAL>(dsty),
                               static_cast<REAL>(dstwidth), static_cast<REAL>(dstheight),
                               static_cast<REAL>(srcx), static_cast<REAL>(srcy), static_cast<REAL>(srcwidth),
                               static_cast<REAL>(srcheight), srcUnit, attributes, callback, callbackData);
}

GpStatus WINAPI GdipDrawString(GpGraphics* graphics, const WCHAR* string, INT length, const GpFont* font,
                               const RectF* layoutRect, const GpStringFormat* format, const GpBrush* brush) {
  if (!graphics || !brush) return InvalidParameter;
  TextLayout layout;
  GpStatus status = LayOut(string, length, font, layoutRect, format, layout);
  // A layout with neither glyphs nor rules returns Ok here, without starting a render.
  if (status != Ok || (layout.glyphs.empty() && layout.rules.empty())) return status;
  // Clipping needs both dimensions to be positive. A layout rectangle of 200 by 0 gives only an
  // origin and a width, so its text is not cut off.
  bool clipped = layoutRect->Width > 0 && layoutRect->Height > 0 &&
                 !(format && (format->flags & StringFormatFlagsNoClip));
  return Render(*graphics, [&](cairo_t* cr, const cairo_matrix_t& base) -> std::optional<Box> {
    UseWorld(cr, base, *graphics, false);
    if (clipped) {
      cairo_rectangle(cr, layoutRect->X, layoutRect->Y, layoutRect->Width, layoutRect->Height);
      // Set under the world transform, so the clip turns and scales with the text. cairo_clip also
      // empties the path, which keeps this rectangle out of the fill of the rules below.
      cairo_clip(cr);
    }
    CairoFontOptions options = TextOptions(graphics->textHint);
    cairo_set_font_options(cr, options.get());
    cairo_set_font_size(cr, layout.em);
    // False to match the UseWorld call above: text is drawn without the half-pixel offset, and the
    // brush has to line up with it.
    CairoPattern pattern = PatternOf(*brush, graphics->interpolation, false);
    cairo_set_source(cr, pattern.get());
    std::vector<cairo_glyph_t> run;
    for (size_t i = 0; i < layout.glyphs.size(); ++i) {
      const PlacedGlyph& glyph = layout.glyphs[i];
      run.push_back(cairo_glyph_t{glyph.index, glyph.x, glyph.y});
      // A run ends at the last glyph or where the next one has another face, since cairo shows
      // glyphs with one face at a time. Faces A A B A give three runs. The index test comes first
      // so that the following glyph is read only when there is one.
      if (i + 1 == layout.glyphs.size() || layout.glyphs[i + 1].face != glyph.face) {
        // Size and font options stay in force when the face changes, so they are set once before
        // the loop.
        cairo_set_font_face(cr, glyph.face->CairoFace());
        cairo_show_glyphs(cr, run.data(), static_cast<int>(run.size()));
        run.clear();
      }
    }
    // The rules are filled as shapes, which font options do not affect. Their antialiasing is
    // therefore set separately, so that they have hard edges when the glyphs do.
    cairo_set_antialias(cr, cairo_font_options_get_antialias(options.get()) == CAIRO_ANTIALIAS_NONE
                                ? CAIRO_ANTIALIAS_NONE
                                : CAIRO_ANTIALIAS_GOOD);
    for (const RectF& rule : layout.rules) cairo_rectangle(cr, rule.X, rule.Y, rule.Width, rule.Height);
    cairo_fill(cr);
    // Glyphs may reach past the line boxes by a fraction of the em.
    const RectF& b = layout.bounds;
    // With an em of 20, bounds from x = 10 to 110 are reported as -10 to 130. The box is not
    // narrowed to the layout rectangle, even when the text was clipped to it.
    double margin = layout.em;
    return DeviceExtents(cr, b.X - margin, b.Y - margin, b.GetRight() + margin, b.GetBottom() + margin);
  });
}

// Measures without drawing. The graphics must be given, but neither its transform nor its text
// hint enters the result, which is in the units of the layout rectangle. On failure none of the
// outputs are written.
GpStatus WINAPI GdipMeasureString(GpGraphics* graphics, const WCHAR* string, INT length, const GpFont* font,
                                  const RectF* layoutRect, const GpStringFormat* format, RectF* boundingBox,
                                  INT* codepointsFitted, INT* linesFilled) {
  if (!graphics || !boundingBox) return InvalidParameter;
  TextLayout layout;
  GpStatus status = LayOut(string, length, font, layoutRect, format, layout);
  if (status != Ok) return status;
  *boundingBox = layout.bounds;
  // These two counts are optional; the bounding box is not.
  if (codepointsFitted) *codepointsFitted = layout.codepointsFitted;
  if (linesFilled) *linesFilled = layout.linesFilled;
  return Ok;
}

}  // namespace Gdiplus::DllExports

namespace pictavo::gdiplus {

// Lays out the whole text and then keeps only the glyphs whose face is coloured. The ordinary
// glyphs have to take part in the layout because they determine where the coloured ones stand.
// Unlike GdipDrawString, emSize is used as given and nothing is clipped to the layout rectangle.
Gdiplus::Status DrawColourGlyphs(Gdiplus::Graphics& graphics, const WCHAR* text, INT length,
                                 const Gdiplus::FontFamily& family, INT style, REAL emSize,
                                 const RectF& layoutRect, const Gdiplus::StringFormat* format, BYTE alpha) {
  if (!graphics.nativeGraphics || !family.nativeFamily || !text || !(emSize > 0)) return InvalidParameter;
  TextLayout layout;
  if (!LayOutText(text, length, family.nativeFamily->face, style, emSize, layoutRect,
                  format ? format->nativeFormat : nullptr, layout))
    return FontFamilyNotFound;
  std::vector<PlacedGlyph> coloured;
  for (const PlacedGlyph& glyph : layout.glyphs)
    if (glyph.face->Coloured()) coloured.push_back(glyph);
  // Text without coloured glyphs costs only the layout; no render is started.
  if (coloured.empty()) return Ok;
  GpGraphics& g = *graphics.nativeGraphics;
  return Render(g, [&](cairo_t* cr, const cairo_matrix_t& base) -> std::optional<Box> {
    // Where the filled outlines stand: shapes take the graphics' pixel offset, text does not.
    UseWorld(cr, base, g, true);
    CairoFontOptions options = TextOptions(g.textHint);
    cairo_set_font_options(cr, options.get());
    cairo_set_font_size(cr, layout.em);
    // A colour glyph keeps its own colours; the source gives only its opacity.
    cairo_set_source_rgba(cr, 0, 0, 0, alpha / 255.0);
    std::vector<cairo_glyph_t> run;
    for (size_t i = 0; i < coloured.size(); ++i) {
      run.push_back(cairo_glyph_t{coloured[i].index, coloured[i].x, coloured[i].y});
      // Neighbours here are neighbours in the filtered list. Two emoji with ordinary letters
      // between them can share a run, because each glyph carries its own position.
      if (i + 1 == coloured.size() || coloured[i + 1].face != coloured[i].face) {
        cairo_set_font_face(cr, coloured[i].face->CairoFace());
        cairo_show_glyphs(cr, run.data(), static_cast<int>(run.size()));
        run.clear();
      }
    }
    // These are the bounds of the whole text, not just of the glyphs drawn, so the box may be
    // larger than needed.
    const RectF& b = layout.bounds;
    const double margin = layout.em;
    return DeviceExtents(cr, b.X - margin, b.Y - margin, b.GetRight() + margin, b.GetBottom() + margin);
  });
}

}  // namespace pictavo::gdiplus
