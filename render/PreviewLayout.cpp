#include "render/PreviewLayout.h"

#include <algorithm>

#include "modules/data/DVDAlbumImage.h"

namespace pictavo::render {

SIZE PreviewFrameSize(int w, int h) {
  if (w <= 0) return SIZE{w, h};
  const double ratio = static_cast<double>(h) / w;
  if (w > 1024) {
    h = static_cast<int>(ratio * 1024);
    w = 1024;
  }
  if (h > 768) {
    h = 768;
    w = static_cast<int>(768 / ratio);
  }
  return SIZE{w, h};
}

int RoundPreviewWidth(int w) {
  return (w + 3) & ~3;
}

DWORD PreviewMusicStart(const CDVDAlbumImage& album, bool fromBeginning) {
  if (fromBeginning) return 0;
  const int k = album.m_pCurImage != nullptr ? album.IndexOf(album.m_pCurImage) : -1;
  if (k != -1 && k != 0)
    return static_cast<DWORD>(album.Get_nSlideshowTimePos(k) + album.Get_nTitleDuration()) * 1000u;
  if (album.m_bCreditActive)
    return static_cast<DWORD>(album.Get_nSlideshowLen(-1) + album.Get_nTitleDuration()) * 1000u;
  return 0;
}

namespace {
// The largest box of the aspect within w x h, held between the smallest and the largest size.
SIZE FitBox(int w, int h, bool wide, int widest, int widestHigh) {
  const int ax = wide ? 16 : 4;
  const int ay = wide ? 9 : 3;
  const int k = std::min(w / ax, h / ay);
  SIZE box{k * ax, k * ay};
  if (box.cx > widest) box = SIZE{widest, widestHigh};
  if (box.cx < 256) box = SIZE{256, wide ? 144 : 192};
  return box;
}
}  // namespace

PreviewPlacement FitAlbumSheetPreview(const RECT& placeholder, SIZE page, bool wide,
                                      const PreviewButtons& buttons) {
  constexpr int kButtonGap = 40;  // between the preview and its buttons
  constexpr int kLeastLeft = 20;  // the preview's left edge when the page is too small for it
  const int w = placeholder.right - placeholder.left;
  const int h = placeholder.bottom - placeholder.top;
  const SIZE box = FitBox(w - 128, h, wide, wide ? 640 : 512, wide ? 360 : 384);
  int x = (w - box.cx) / 2;
  if (x < 0) x = kLeastLeft;
  int width = box.cx, height = box.cy;
  // Moved left, then narrowed, until the buttons end inside the page.
  const int room = static_cast<int>(page.cx) - static_cast<int>(buttons.button.cx) - kButtonGap;
  if (x + width > room) {
    x = std::max(std::min(x, kLeastLeft), room - width);
    if (x + width > room) {
      width = std::max(0, room - x);
      height = width * (wide ? 9 : 3) / (wide ? 16 : 4);
    }
  }
  const int y = (h - height) / 2;
  PreviewPlacement placement{};
  placement.preview = RECT{x, y, x + width, y + height};
  placement.buttonsLeft = std::max(0, x + width + kButtonGap);
  // The rule's column is 48 high per button: (h - 240) / 2 for three 96 apart, (h - 160) / 2 for
  // two 112 apart.
  const int count = std::max(1, buttons.count);
  const int buttonHeight = static_cast<int>(buttons.button.cy);
  int step = buttons.step;
  int top = placeholder.top + (h - (count - 1) * step - 48) / 2;
  const int pageHeight = static_cast<int>(page.cy);
  if (count > 1 && (count - 1) * step + buttonHeight > pageHeight)
    step = std::max(buttonHeight, (pageHeight - buttonHeight) / (count - 1));
  top = std::max(0, std::min(top, pageHeight - ((count - 1) * step + buttonHeight)));
  placement.buttonsTop = top;
  placement.buttonStep = step;
  return placement;
}

RECT FitPhotoPagePreview(int cx, int cy, bool wide) {
  const SIZE box = FitBox(cx - 80, cy - 60, wide, wide ? 592 : 512, wide ? 333 : 384);
  int x = (cx - box.cx) / 2;
  if (x < 0) x = 20;
  const int y = (cy - box.cy) / 2;
  return RECT{x, y, x + box.cx, y + box.cy};
}

}  // namespace pictavo::render
