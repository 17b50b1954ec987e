// The text page's effect list and its styles: the list read as the page fills itself, each style
// drawn (the first three) as a sample "A" the way the list draws its cells, and as a text object's look on a
// slide. A style's shadow, outline and glow stay within their bounds, whatever the file says.
#include <cstring>
#include <filesystem>

#include "editing/TextStyleRules.h"
#include "fuzz/FuzzSupport.h"
#include "modules/data/ImageSprite.h"
#include "modules/data/PhotoTextEffect.h"
#include "modules/image/CxImage.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/GdiPlus.h"

namespace {

// Textures the seeds name, made once in the texture folder.
void ProvideTextures(const std::string& folder) {
  if (std::filesystem::exists(folder + "/gold.png")) return;
  std::filesystem::create_directories(folder);
  CxImage texture;
  texture.Create(8, 8, 24, CXIMAGE_FORMAT_PNG);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) texture.SetPixelColor(x, y, RGBQUAD{128, BYTE(y * 30), BYTE(x * 30), 0});
  for (const char* name : {"/gold.png", "/water.png"})
    texture.Save((folder + name).c_str(), CXIMAGE_FORMAT_PNG);
}

void DrawSample(const _TextEffect& style, const std::string& textures) {
  const std::wstring face(style.szFaceName,
                          style.szFaceName + strnlen(style.szFaceName, sizeof style.szFaceName));
  const Gdiplus::Font font(face.c_str(), 36.0f,
                           style.bBold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular,
                           Gdiplus::UnitPixel);
  Gdiplus::Bitmap sample(24, 24, Gdiplus::PixelFormat32bppARGB);
  Gdiplus::Graphics painter(&sample);
  painter.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  painter.ScaleTransform(0.26666668f, 0.26666668f);
  CPhotoTextEffect::DrawText(&painter, L"A", &font, Gdiplus::PointF(10, 10), textures.c_str(), &style);
}

void DrawOnSlide(const _TextEffect& style) {
  _DVDImageTextFont look;
  CDVDImageText::SetDefaultTextFontData(&look);
  look.effect = style;
  look.nFontSize = 24;
  CDVDImageText text;
  text.Set_strText("Aa");
  text.SetDVDImageTextFont(&look);
  text.Set_ptPosition(POINT{40, 40});
  Gdiplus::Bitmap slide(96, 72, Gdiplus::PixelFormat32bppARGB);
  Gdiplus::Graphics graphics(&slide);
  (void)text.DrawInto(graphics, 0.125f, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string textures = pictavo::fuzz::Scratch() + "/program/texteffect/texture";
  ProvideTextures(textures);
  const std::string path = pictavo::fuzz::WriteInput("program/texteffect/effect_list.xml", {data, size});
  int claimed = 0;
  const std::vector<_TextEffect> styles = textstyle::ReadEffectList(path.c_str(), &claimed);
  pictavo::fuzz::Check(styles.size() <= static_cast<size_t>(textstyle::kMaxStyles),
                       "the list grows past its bound");
  for (size_t i = 0; i < styles.size() && i < 3; ++i) {
    const _TextEffect& style = styles[i];
    pictavo::fuzz::Check(style.nShadowOffset >= -kMaxTextShadowOffset &&
                             style.nShadowOffset <= kMaxTextShadowOffset && style.nOutlineWidth >= 0 &&
                             style.nOutlineWidth <= kMaxTextOutlineWidth && style.nGlowSize >= 0 &&
                             style.nGlowSize <= kMaxTextGlowSize,
                         "a style's shadow, outline or glow past its bounds");
    pictavo::fuzz::Check(strnlen(style.szFaceName, sizeof style.szFaceName) < sizeof style.szFaceName,
                         "a face name without its end");
    DrawSample(style, textures);
    DrawOnSlide(style);
  }
  return 0;
}
