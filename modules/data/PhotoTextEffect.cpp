/*
 * Reads text styles from a parsed effect list and draws text with them. ReadEffectFromXML starts
 * from the default text style and overlays the attributes it finds, while DrawText translates a
 * GDI+ font and a style into a TextLook and leaves the drawing to DrawStyledText. Nothing is kept
 * between calls. The size limits are applied both on reading and on drawing, because DrawText also
 * accepts styles that did not come through the reader.
 */
#include "modules/data/PhotoTextEffect.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "modules/data/DrawSupport.h"
#include "modules/data/ImageSprite.h"
#include "modules/data/StyledText.h"
#include "modules/xml/XMLParse.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/kernel/Unicode.h"

namespace {

// The attributes a brush element carries (the element is `path` + "/" + child).
void ReadBrush(CXMLParse& parser, const std::string& path, _TextBrushStyle& brush) {
  // Each local starts from the brush's present value, so an attribute for which the parser writes
  // nothing keeps its default.
  int kind = brush.nBrushType;
  parser.GetElementAttribute(path.c_str(), "kind", kind);
  // Holds the kind to the three that exist: 7 becomes 2 and -1 becomes 0.
  brush.nBrushType = std::clamp(kind, 0, 2);
  DWORD colour = brush.clrSolid;
  parser.GetElementAttributeColor(path.c_str(), "color", colour);
  brush.clrSolid = colour;
  colour = brush.clrGradient1;
  parser.GetElementAttributeColor(path.c_str(), "color1", colour);
  brush.clrGradient1 = colour;
  colour = brush.clrGradient2;
  parser.GetElementAttributeColor(path.c_str(), "color2", colour);
  brush.clrGradient2 = colour;
  int angle = brush.nGradientAngle;
  parser.GetElementAttribute(path.c_str(), "angle", angle);
  brush.nGradientAngle = angle;
  int scale = brush.nTextureScale;
  parser.GetElementAttribute(path.c_str(), "texture_scale", scale);
  brush.nTextureScale = std::max(0, scale);
  CString texture(brush.szTextureFile);
  parser.GetElementAttribute(path.c_str(), "texture", texture);
  pictavo::utf8::CopyToField(brush.szTextureFile, static_cast<LPCTSTR>(texture));
}

// The field changes only when the parser reports the attribute as read.
void ReadInt(CXMLParse& parser, const char* path, const char* name, int32_t& field) {
  int value = field;
  if (parser.GetElementAttribute(path, name, value)) field = value;
}

}  // namespace

BOOL CPhotoTextEffect::ReadEffectFromXML(CXMLParse& parser, LPCTSTR path, _TextEffect* effect) {
  if (path == nullptr || effect == nullptr) return FALSE;
  // The element must exist: its face is required.
  CString face;
  // Tested before anything is written, so on FALSE the caller's record is untouched.
  if (!parser.GetElementAttribute(path, "face", face)) return FALSE;
  _DVDImageTextFont defaults;
  CDVDImageText::SetDefaultTextFontData(&defaults);
  *effect = defaults.effect;
  // Has to follow the copying of the defaults, which overwrites the whole record, face included.
  pictavo::utf8::CopyToField(effect->szFaceName, static_cast<LPCTSTR>(face));
  ReadInt(parser, path, "size", effect->nFontSize);
  ReadInt(parser, path, "bold", effect->bBold);
  ReadInt(parser, path, "italic", effect->bItalic);
  ReadInt(parser, path, "underline", effect->bUnderline);
  ReadInt(parser, path, "shadow", effect->bShadow);
  ReadInt(parser, path, "shadow_offset", effect->nShadowOffset);
  ReadInt(parser, path, "outline", effect->bOutline);
  ReadInt(parser, path, "outline_width", effect->nOutlineWidth);
  ReadInt(parser, path, "glow", effect->bGlow);
  ReadInt(parser, path, "glow_size", effect->nGlowSize);
  DWORD glow = effect->clrGlow;
  parser.GetElementAttributeColor(path, "glow_color", glow);
  effect->clrGlow = glow;
  const std::string base(path);
  ReadBrush(parser, base + "/brush", effect->brush);
  ReadBrush(parser, base + "/shadow_brush", effect->shadowBrush);
  ReadBrush(parser, base + "/outline_brush", effect->outlineBrush);
  // Clamped once all values are in, so defaults and file values obey the same limits: a size of 2
  // becomes 4 and 900 becomes 500. The shadow offset may be negative, which moves the shadow up
  // and left.
  effect->nFontSize = std::clamp<int32_t>(effect->nFontSize, 4, 500);
  effect->nShadowOffset = std::clamp(effect->nShadowOffset, -kMaxTextShadowOffset, kMaxTextShadowOffset);
  effect->nOutlineWidth = std::clamp(effect->nOutlineWidth, 0, kMaxTextOutlineWidth);
  effect->nGlowSize = std::clamp(effect->nGlowSize, 0, kMaxTextGlowSize);
  return TRUE;
}

BOOL CPhotoTextEffect::DrawText(Gdiplus::Graphics* graphics, LPCWSTR text, const Gdiplus::Font* font,
                                const Gdiplus::PointF& origin, LPCTSTR textureFolder,
                                const _TextEffect* effect) {
  if (graphics == nullptr || text == nullptr || font == nullptr || effect == nullptr || !font->IsAvailable())
    return FALSE;
  pictavo::data::EnsureGdiplus();
  Gdiplus::FontFamily family;
  WCHAR name[LF_FACESIZE] = {};
  pictavo::data::TextLook look;
  // If the family or its name cannot be had, look.face keeps its initial value and the text is
  // still drawn.
  if (font->GetFamily(&family) == Gdiplus::Ok && family.GetFamilyName(name) == Gdiplus::Ok) {
    char narrow[LF_FACESIZE * 4] = {};
    // Four bytes for each wide character is the most UTF-8 needs, so the name always fits.
    WideCharToMultiByte(CP_UTF8, 0, name, -1, narrow, sizeof narrow, nullptr, nullptr);
    look.face = narrow;
  }
  // The font's size in world units.
  float em = font->GetSize();
  // Physical units are converted through the vertical resolution: 12 points at 96 dpi give 12 * 96
  // / 72 = 16. Sizes in other units pass unchanged.
  switch (font->GetUnit()) {
    case Gdiplus::UnitPoint:
      em *= graphics->GetDpiY() / 72.0f;
      break;
    case Gdiplus::UnitInch:
      em *= graphics->GetDpiY();
      break;
    case Gdiplus::UnitMillimeter:
      em *= graphics->GetDpiY() / 25.4f;
      break;
    default:
      break;
  }
  look.em = std::max(1.0f, em);
  look.fontStyle = font->GetStyle();
  look.align = 0;
  look.fill = effect->brush;
  look.shadow = effect->bShadow != 0;
  // A style may come from a project file rather than the list: held to the list's bounds.
  look.shadowDx = look.shadowDy =
      static_cast<float>(std::clamp(effect->nShadowOffset, -kMaxTextShadowOffset, kMaxTextShadowOffset));
  look.shadowFill = effect->shadowBrush;
  // A width of 0 or less turns the outline off even when its flag is set, so the min below needs
  // no lower bound; the glow works the same way.
  look.outline = effect->bOutline && effect->nOutlineWidth > 0;
  look.outlineWidth = static_cast<float>(std::min(effect->nOutlineWidth, kMaxTextOutlineWidth));
  look.outlineFill = effect->outlineBrush;
  look.glow = effect->bGlow && effect->nGlowSize > 0;
  look.glowColour = effect->clrGlow;
  look.glowSize = static_cast<float>(std::min(effect->nGlowSize, kMaxTextGlowSize));
  look.textureFolder = textureFolder != nullptr ? textureFolder : "";
  pictavo::data::DrawStyledText(*graphics, text, look, Gdiplus::RectF(origin.X, origin.Y, 0, 0), false);
  return TRUE;
}

BOOL CPhotoTextEffect::DrawText(Gdiplus::Graphics* graphics, LPCSTR text, const Gdiplus::Font* font,
                                const Gdiplus::PointF& origin, LPCTSTR textureFolder,
                                const _TextEffect* effect) {
  // Checked here because Widen runs before the wide overload can test its arguments.
  if (text == nullptr) return FALSE;
  const std::wstring wide = pictavo::data::Widen(text);
  return DrawText(graphics, wide.c_str(), font, origin, textureFolder, effect);
}

Gdiplus::Brush* CPhotoTextEffect::GetBrush(const Gdiplus::RectF& rect, const _TextBrushStyle* style,
                                           LPCTSTR textureFolder) {
  if (style == nullptr) return nullptr;
  // release() gives up the smart pointer's ownership, so the brush outlives this call.
  return pictavo::data::MakeBrush(*style, rect, 255, textureFolder != nullptr ? textureFolder : "").release();
}
