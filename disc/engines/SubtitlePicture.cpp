// A subtitle drawn as the DVD shows it. See SubtitlePicture.h.
#include "disc/engines/SubtitlePicture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "modules/data/DrawSupport.h"
#include "platform/gdiplus/GdiPlus.h"

namespace {

// Where the multiplexer puts a bottom-centred text: frame pixels from the edges.
constexpr int kSideMargin = 60;
constexpr int kBottomMargin = 30;

// A subpicture holds four colours; a subtitle needs three: transparency, the letters and their
// outline.
constexpr BYTE kLetter = 235, kOutline = 16;

}  // namespace

bool DrawSubtitlePicture(std::string_view text, const std::string& family, int fontSize,
                         const SubtitleFrame& frame, CxImage& out, std::string& error) {
  out.Destroy();
  if (frame.width <= 2 * kSideMargin || frame.height <= kBottomMargin || fontSize <= 0) {
    error = "the subtitle does not fit a " + std::to_string(frame.width) + " x " +
            std::to_string(frame.height) + " frame at " + std::to_string(fontSize) + " lines";
    return false;
  }
  pictavo::data::EnsureGdiplus();
  const std::wstring wide = pictavo::data::Widen(text);
  // Frame pixels are drawn narrower (wider) by the screen's stretch of them, so that letters
  // have their own shape where the viewer sees them.
  const double narrow = 1.0 / frame.PixelAspect();
  const double em = fontSize;
  const double outline = std::max(1.5, em / 12);
  Gdiplus::Bitmap bitmap(frame.width, frame.height, Gdiplus::PixelFormat32bppARGB);
  Gdiplus::Graphics graphics(&bitmap);
  graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
  graphics.ScaleTransform(static_cast<Gdiplus::REAL>(narrow), 1);
  const Gdiplus::FontFamily own(pictavo::data::Widen(family).c_str());
  const Gdiplus::FontFamily* face = own.IsAvailable() ? &own : Gdiplus::FontFamily::GenericSansSerif();
  Gdiplus::StringFormat format(Gdiplus::StringFormat::GenericTypographic());
  format.SetFormatFlags(Gdiplus::StringFormatFlagsNoClip);
  format.SetAlignment(Gdiplus::StringAlignmentCenter);
  format.SetLineAlignment(Gdiplus::StringAlignmentFar);
  const Gdiplus::RectF box(static_cast<Gdiplus::REAL>(kSideMargin / narrow), 0,
                           static_cast<Gdiplus::REAL>((frame.width - 2 * kSideMargin) / narrow),
                           static_cast<Gdiplus::REAL>(frame.height - kBottomMargin));
  // The outline is the letters' shapes stroked; the letters are then filled over it as text, so
  // that glyphs without outlines (colour emoji) are drawn too.
  Gdiplus::GraphicsPath path;
  path.AddString(wide.c_str(), static_cast<INT>(wide.size()), face, Gdiplus::FontStyleRegular,
                 static_cast<Gdiplus::REAL>(em), box, &format);
  Gdiplus::Pen pen(Gdiplus::Color(255, kOutline, kOutline, kOutline),
                   static_cast<Gdiplus::REAL>(2 * outline));
  pen.SetLineJoin(Gdiplus::LineJoinRound);
  graphics.DrawPath(&pen, &path);
  Gdiplus::Font font(face, static_cast<Gdiplus::REAL>(em), Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  Gdiplus::SolidBrush fill(Gdiplus::Color(255, kLetter, kLetter, kLetter));
  if (graphics.DrawString(wide.c_str(), static_cast<INT>(wide.size()), &font, box, &format, &fill) !=
      Gdiplus::Ok) {
    error = "the subtitle's text could not be drawn";
    return false;
  }

  Gdiplus::BitmapData data{};
  const Gdiplus::Rect all(0, 0, frame.width, frame.height);
  if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data) !=
      Gdiplus::Ok) {
    error = "the subtitle's picture could not be read";
    return false;
  }
  // Three colours: a pixel mostly covered is a letter's where it is light, the outline's where
  // it is dark (a colour glyph keeps its light and dark parts).
  std::vector<uint32_t> pixels(static_cast<size_t>(frame.width) * frame.height, 0);
  bool drawn = false;
  for (int y = 0; y < frame.height; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride);
    for (int x = 0; x < frame.width; ++x) {
      const uint32_t p = row[x];
      if ((p >> 24) < 128) continue;
      const int light = (((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10;
      const uint32_t level = light >= 128 ? kLetter : kOutline;
      pixels[static_cast<size_t>(y) * frame.width + x] = 0xFF000000u | level << 16 | level << 8 | level;
      drawn = true;
    }
  }
  bitmap.UnlockBits(&data);
  if (!drawn) {
    error = "the subtitle has nothing to show";
    return false;
  }
  if (!out.CreateFromArray(reinterpret_cast<const BYTE*>(pixels.data()), static_cast<DWORD>(frame.width),
                           static_cast<DWORD>(frame.height), 32, static_cast<DWORD>(frame.width) * 4, true)) {
    error = "no memory for the subtitle's picture";
    return false;
  }
  return true;
}
