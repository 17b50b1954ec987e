#include "modules/data/StyledText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "modules/data/DVDProject.h"
#include "modules/data/DrawSupport.h"
#include "modules/data/PhotoTextEffect.h"
#include "modules/image/CxImage.h"
#include "platform/gdi/ParagraphDirection.h"
#include "platform/gdiplus/ColourGlyphs.h"
#include "platform/gdiplus/LineBreaks.h"
#include "platform/kernel/Path.h"

namespace pictavo::data {
namespace {

// Points of the 768-unit reference frame, which stands for a 96-dpi screen that wide.
constexpr float kPixelsPerPoint = 96.0f / 72.0f;

BYTE AlphaOfTransparency(int percent) {
  return static_cast<BYTE>(std::lround(255.0 * (100 - std::clamp(percent, 0, 100)) / 100.0));
}

std::string FaceOf(const char* face, size_t size) {
  const std::string name(face, strnlen(face, size));
  return name.empty() ? std::string("Arial") : name;
}

class Family {
 public:
  explicit Family(const std::string& face) : m_own(Widen(face).c_str()) {}
  const Gdiplus::FontFamily* Get() const {
    return m_own.IsAvailable() ? &m_own : Gdiplus::FontFamily::GenericSansSerif();
  }

 private:
  Gdiplus::FontFamily m_own;
};

// How the text's lines stand in the box.
void SetUpFormat(Gdiplus::StringFormat& format, const TextLook& look, bool centreVertically) {
  format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsNoClip);
  format.SetAlignment(look.align == 0   ? Gdiplus::StringAlignmentNear
                      : look.align == 2 ? Gdiplus::StringAlignmentFar
                                        : Gdiplus::StringAlignmentCenter);
  format.SetLineAlignment(centreVertically ? Gdiplus::StringAlignmentCenter : Gdiplus::StringAlignmentNear);
}

// The letters' outlines laid out in the box.
void AddText(Gdiplus::GraphicsPath& path, std::wstring_view text, const TextLook& look,
             const Gdiplus::RectF& box, bool centreVertically) {
  const Family family(look.face);
  Gdiplus::StringFormat format(Gdiplus::StringFormat::GenericTypographic());
  SetUpFormat(format, look, centreVertically);
  path.AddString(text.data(), static_cast<INT>(text.size()), family.Get(), look.fontStyle, look.em, box,
                 &format);
}

void FillWith(Gdiplus::Graphics& graphics, const Gdiplus::GraphicsPath& path, const _TextBrushStyle& style,
              BYTE alpha, const std::string& folder) {
  Gdiplus::RectF bounds;
  path.GetBounds(&bounds);
  if (bounds.Width <= 0 || bounds.Height <= 0) return;
  if (auto brush = MakeBrush(style, bounds, alpha, folder)) graphics.FillPath(brush.get(), &path);
}

}  // namespace

std::string TextureFolder() {
  return pictavo::path::Join(std::string(CDVDProject::GetExeFilePath().View()), "texteffect/texture");
}

_TextBrushStyle SolidFill(COLORREF colour) {
  _TextBrushStyle style{};
  style.nBrushType = 0;
  style.clrSolid = colour;
  style.clrGradient1 = colour;
  style.clrGradient2 = colour;
  style.nGradientAngle = 90;
  return style;
}

TextLook LookOfTextFont(const _DVDImageTextFont& font, float factor) {
  const _TextEffect& effect = font.effect;
  TextLook look;
  look.face = FaceOf(font.szFaceName, sizeof font.szFaceName);
  look.em = std::max(1.0f, font.nFontSize * kPixelsPerPoint * factor);
  look.fontStyle = (font.bBold ? Gdiplus::FontStyleBold : 0) | (font.bItalic ? Gdiplus::FontStyleItalic : 0) |
                   (font.bUnderline ? Gdiplus::FontStyleUnderline : 0);
  look.align = font.nAlign < 0 ? 0 : std::clamp(font.nAlign, 0, 2);
  // The style's own colours fill the letters and the shadow wherever their brushes are solid; a
  // gradient or a texture brings colours of its own.
  look.fill = effect.brush;
  if (IsSolidBrush(look.fill)) look.fill.clrSolid = font.clrText;
  look.alpha = AlphaOfTransparency(font.nTransparency);
  look.shadow = font.bShadow || effect.bShadow;
  const bool ownOffsets = font.nShadowXOffset != 0 || font.nShadowYOffset != 0;
  // Records come from project files: their sizes are held to the effect list's bounds.
  const auto offset = [](int32_t v) {
    return static_cast<float>(std::clamp(v, -kMaxTextShadowOffset, kMaxTextShadowOffset));
  };
  look.shadowDx = offset(ownOffsets ? font.nShadowXOffset : effect.nShadowOffset) * factor;
  look.shadowDy = offset(ownOffsets ? font.nShadowYOffset : effect.nShadowOffset) * factor;
  look.shadowFill = effect.shadowBrush;
  if (IsSolidBrush(look.shadowFill)) look.shadowFill.clrSolid = font.clrShadow;
  look.shadowAlpha = static_cast<BYTE>(look.alpha * AlphaOfTransparency(font.nShadowTransparency) / 255);
  look.outline = effect.bOutline && effect.nOutlineWidth > 0;
  look.outlineWidth = static_cast<float>(std::min(effect.nOutlineWidth, kMaxTextOutlineWidth)) * factor;
  look.outlineFill = effect.outlineBrush;
  look.glow = effect.bGlow && effect.nGlowSize > 0;
  look.glowColour = effect.clrGlow;
  look.glowSize = static_cast<float>(std::min(effect.nGlowSize, kMaxTextGlowSize)) * factor;
  look.textureFolder = TextureFolder();
  return look;
}

std::unique_ptr<Gdiplus::Brush> MakeBrush(const _TextBrushStyle& style, const Gdiplus::RectF& rect,
                                          BYTE alpha, const std::string& textureFolder) {
  EnsureGdiplus();
  if (style.nBrushType == 1 && rect.Width > 0 && rect.Height > 0) {
    // The angle turns clockwise from left-to-right; 90 runs from top to bottom.
    auto brush = std::make_unique<Gdiplus::LinearGradientBrush>(
        rect, ColorOf(style.clrGradient1, alpha), ColorOf(style.clrGradient2, alpha),
        static_cast<Gdiplus::REAL>(style.nGradientAngle));
    if (brush->GetLastStatus() == Gdiplus::Ok) return brush;
  }
  if (style.nBrushType == 2 && style.szTextureFile[0] != '\0') {
    const std::string name(style.szTextureFile, strnlen(style.szTextureFile, sizeof style.szTextureFile));
    CxImage picture;
    const std::string path = pictavo::path::ResolveNoCase(pictavo::path::Join(textureFolder, name));
    if (picture.Load(path.c_str())) {
      if (auto bitmap = BitmapOf(picture)) {
        auto brush = std::make_unique<Gdiplus::TextureBrush>(bitmap.get(), Gdiplus::WrapModeTile);
        if (brush->GetLastStatus() == Gdiplus::Ok) {
          const float scale = (style.nTextureScale > 0 ? style.nTextureScale : 100) / 100.0f;
          brush->TranslateTransform(rect.X, rect.Y);
          brush->ScaleTransform(scale, scale);
          return brush;
        }
      }
    }
  }
  const COLORREF solid = style.nBrushType == 1 ? style.clrGradient1 : style.clrSolid;
  auto brush = std::make_unique<Gdiplus::SolidBrush>(ColorOf(solid, alpha));
  return brush->GetLastStatus() == Gdiplus::Ok ? std::move(brush) : nullptr;
}

void DrawStyledText(Gdiplus::Graphics& graphics, std::wstring_view text, const TextLook& look,
                    const Gdiplus::RectF& box, bool centreVertically) {
  if (text.empty()) return;
  Gdiplus::GraphicsPath path;
  AddText(path, text, look, box, centreVertically);
  if (path.GetPointCount() == 0) return;
  if (look.glow && look.glowSize > 0) {
    // A soft halo: wide, faint strokes under narrower ones.
    for (int step = 3; step >= 1; --step) {
      Gdiplus::Pen pen(ColorOf(look.glowColour, static_cast<BYTE>(look.alpha / 4)),
                       look.glowSize * 2 * step / 3);
      pen.SetLineJoin(Gdiplus::LineJoinRound);
      graphics.DrawPath(&pen, &path);
    }
  }
  if (look.shadow && (look.shadowDx != 0 || look.shadowDy != 0)) {
    std::unique_ptr<Gdiplus::GraphicsPath> shadow(path.Clone());
    Gdiplus::Matrix shift;
    shift.Translate(look.shadowDx, look.shadowDy);
    shadow->Transform(&shift);
    FillWith(graphics, *shadow, look.shadowFill, look.shadowAlpha, look.textureFolder);
    if (look.outline) {
      Gdiplus::Pen pen(ColorOf(look.shadowFill.clrSolid, look.shadowAlpha), look.outlineWidth);
      pen.SetLineJoin(Gdiplus::LineJoinRound);
      graphics.DrawPath(&pen, shadow.get());
    }
  }
  if (look.outline && look.outlineWidth > 0) {
    Gdiplus::RectF bounds;
    path.GetBounds(&bounds);
    if (auto brush = MakeBrush(look.outlineFill, bounds, look.alpha, look.textureFolder)) {
      // Twice as wide, under the fill: the outline stands outside the letters.
      Gdiplus::Pen pen(brush.get(), look.outlineWidth * 2);
      pen.SetLineJoin(Gdiplus::LineJoinRound);
      graphics.DrawPath(&pen, &path);
    }
  }
  FillWith(graphics, path, look.fill, look.alpha, look.textureFolder);
  // Colour emoji have no outlines: drawn in their own colours where the outlines put them.
  const Family family(look.face);
  Gdiplus::StringFormat format(Gdiplus::StringFormat::GenericTypographic());
  SetUpFormat(format, look, centreVertically);
  pictavo::gdiplus::DrawColourGlyphs(graphics, text.data(), static_cast<INT>(text.size()), *family.Get(),
                                     look.fontStyle, look.em, box, &format, look.alpha);
}

Gdiplus::RectF MeasureStyledText(std::wstring_view text, const TextLook& look) {
  EnsureGdiplus();
  Gdiplus::RectF bounds;
  if (text.empty()) return bounds;
  TextLook left = look;
  left.align = 0;
  Gdiplus::GraphicsPath path;
  AddText(path, text, left, Gdiplus::RectF(0, 0, 0, 0), false);
  path.GetBounds(&bounds);
  return bounds;
}

namespace {

// How far shadow, outline and glow reach beyond the letters, on each side.
float DressingOf(const TextLook& look) {
  float reach = 0;
  if (look.shadow) reach = std::max({reach, std::abs(look.shadowDx), std::abs(look.shadowDy)});
  if (look.outline) reach = std::max(reach, look.outlineWidth);
  if (look.glow) reach = std::max(reach, look.glowSize);
  return reach;
}

}  // namespace

Gdiplus::SizeF StyledTextSize(std::wstring_view text, const TextLook& look) {
  EnsureGdiplus();
  Gdiplus::RectF box = MeasureStyledText(text, look);
  float left = std::min(0.0f, box.X), right = box.X + box.Width, bottom = box.Y + box.Height;
  Gdiplus::Bitmap scratch(1, 1);
  Gdiplus::Graphics graphics(&scratch);
  const Family family(look.face);
  const Gdiplus::Font font(family.Get(), look.em, look.fontStyle, Gdiplus::UnitPixel);
  Gdiplus::StringFormat format(Gdiplus::StringFormat::GenericTypographic());
  format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsNoClip);
  Gdiplus::RectF advances;
  if (graphics.MeasureString(text.data(), static_cast<INT>(text.size()), &font, Gdiplus::RectF(0, 0, 0, 0),
                             &format, &advances) == Gdiplus::Ok) {
    left = std::min(left, advances.X);
    right = std::max(right, advances.X + advances.Width);
    bottom = std::max(bottom, advances.Y + advances.Height);
  }
  return Gdiplus::SizeF(right - left, bottom);
}

namespace {

// The width and height one text takes with its dressing.
Gdiplus::SizeF ExtentOf(std::wstring_view text, const TextLook& look) {
  const Gdiplus::SizeF size = StyledTextSize(text, look);
  const float dressing = 2 * DressingOf(look);
  return Gdiplus::SizeF(size.Width + dressing, size.Height + dressing);
}

std::vector<std::wstring_view> Split(std::wstring_view text, wchar_t at) {
  std::vector<std::wstring_view> parts;
  for (size_t start = 0;;) {
    const size_t end = text.find(at, start);
    parts.push_back(
        text.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start));
    if (end == std::wstring_view::npos) return parts;
    start = end + 1;
  }
}

// The text of characters [from, to) of `line` without the white space a line leaves at its end.
std::wstring LineText(std::wstring_view line, const pictavo::gdiplus::BreakPlaces& places, size_t from,
                      size_t to) {
  while (to > from && places.white[to - 1]) --to;
  return std::wstring(line.substr(from, to - from));
}

// The last of `ends` (ascending) whose line from `from` is no wider than `width`, or `from` when
// not even the first is. Longer lines are never narrower, so the widths are searched by halves.
size_t LongestFitting(std::wstring_view line, const pictavo::gdiplus::BreakPlaces& places, size_t from,
                      const std::vector<size_t>& ends, const TextLook& look, float width) {
  size_t low = 0, high = ends.size();  // ends[0, low) fit, ends[high, size) do not
  while (low < high) {
    const size_t mid = (low + high) / 2;
    if (ExtentOf(LineText(line, places, from, ends[mid]), look).Width <= width)
      low = mid + 1;
    else
      high = mid;
  }
  return low == 0 ? from : ends[low - 1];
}

// The paragraph broken into lines no wider than `width` where Unicode lets a line end: after a
// space, a hyphen or a slash, between ideographs, between Thai words written without spaces. A
// word wider than the line is split between its characters, so that it keeps its size and stays
// readable; only a single character wider than the line stands alone and too wide.
std::vector<std::wstring> BreakParagraph(std::wstring_view line, const TextLook& look, float width) {
  std::vector<std::wstring> lines;
  if (ExtentOf(line, look).Width <= width) {
    lines.emplace_back(line);
    return lines;
  }
  const std::u32string characters(line.begin(), line.end());
  const pictavo::gdiplus::BreakPlaces places = pictavo::gdiplus::FindBreakPlaces(characters);
  const size_t n = line.size();
  size_t start = 0;
  while (start < n && places.white[start]) ++start;
  while (start < n) {
    std::vector<size_t> ends;
    for (size_t end = start + 1; end <= n; ++end)
      if (end == n || places.lineStart[end]) ends.push_back(end);
    size_t end = LongestFitting(line, places, start, ends, look, width);
    if (end == start) {
      // Not even the first word fits: as many of its characters as the line holds, one at least.
      std::vector<size_t> cuts;
      for (size_t cut = start + 1; cut <= ends.front(); ++cut)
        if (places.charStart[cut]) cuts.push_back(cut);
      end = LongestFitting(line, places, start, cuts, look, width);
      if (end == start) end = cuts.empty() ? ends.front() : cuts.front();
    }
    lines.push_back(LineText(line, places, start, end));
    start = end;
    while (start < n && places.white[start]) ++start;
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

TextLook Scaled(const TextLook& look, float scale) {
  TextLook smaller = look;
  smaller.em = std::max(1.0f, look.em * scale);
  smaller.shadowDx *= scale;
  smaller.shadowDy *= scale;
  smaller.outlineWidth *= scale;
  smaller.glowSize *= scale;
  return smaller;
}

}  // namespace

FittedText FitStyledText(std::wstring_view text, const TextLook& look, float width, float height) {
  FittedText fitted{std::wstring(text), look};
  if (text.empty() || !(width > 0)) return fitted;
  const auto fits = [&](const FittedText& f, Gdiplus::SizeF* extent) {
    *extent = ExtentOf(f.text, f.look);
    return extent->Width <= width && (height <= 0 || extent->Height <= height);
  };
  Gdiplus::SizeF extent;
  if (fits(fitted, &extent)) return fitted;
  // The user's own lines stay paragraphs; the lines one is broken into are joined by line
  // separators, so that they keep the direction of the paragraph as a whole.
  fitted.text.clear();
  bool firstParagraph = true;
  for (std::wstring_view paragraph : Split(text, L'\n')) {
    if (!std::exchange(firstParagraph, false)) fitted.text += L'\n';
    bool firstLine = true;
    for (const std::wstring& line : BreakParagraph(paragraph, look, width)) {
      if (!std::exchange(firstLine, false)) fitted.text += static_cast<wchar_t>(pictavo::gdi::kLineSeparator);
      fitted.text += line;
    }
  }
  // Outlines scale with the em, so one step nearly fits; a few more take off what rounding adds.
  for (int step = 0; step < 8 && !fits(fitted, &extent) && fitted.look.em > 1; ++step) {
    float scale = std::min(width / extent.Width, height > 0 ? height / extent.Height : 1.0f);
    scale = std::min(scale, 0.99f);
    fitted.look = Scaled(fitted.look, scale);
  }
  return fitted;
}

}  // namespace pictavo::data
