// Draws disc-menu pages: the template's background and decorations, the album thumbnails (the
// album's picture, or a placeholder), the page buttons and the texts, at the menu's TV screen size; and the
// highlight masks of the focusable entries.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "modules/xml/MenuContent.h"
#include "modules/xml/MenuFonts.h"
#include "modules/xml/MenuObjects.h"
#include "modules/xml/MenuRaster.h"
#include "modules/xml/MenuTemplate.h"
#include "platform/base/List.h"

namespace pictavo::menu {

using BitmapPtr = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;

// A 32-bit top-down DIB section of the given size with a memory DC drawing into it.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool Valid() const { return m_dc && m_bitmap; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  HDC Dc() const { return m_dc; }
  PixelView Pixels() const;
  // Hands the bitmap to the caller; the canvas is empty afterwards.
  BitmapPtr DetachBitmap();

 private:
  int m_width, m_height;
  HDC m_dc = nullptr;
  BitmapPtr m_bitmap;
  HGDIOBJ m_oldBitmap = nullptr;
  uint32_t* m_bits = nullptr;
};

// One entry of the page that can take the focus, with the objects that show it.
struct FocusTarget {
  const CMenuThumbnail* thumbnail = nullptr;
  const CMenuText* text = nullptr;  // the album title, else its number
  const CMenuButton* button = nullptr;
};

// The part of the screen (pixels) the objects of a focus entry cover: its thumbnail, text and
// button; empty for an entry without any.
RECT FocusCore(const MenuScreen& screen, const FocusTarget& target);

// The place of a focus entry on the template's page (pixels): its thumbnail, its text's place
// (not the text's own width) and its button. The same entry of every page has the same place,
// so a remote's arrows, worked out from places, do the same on every page.
RECT FocusPlace(const MenuScreen& screen, const FocusTarget& target);

// Where each of a page's focus entries may draw its highlight: its core widened by as much as the
// highlight wants (`want` pixels) but by at most half the free space to every other core, less
// what rounding to whole rows of an interlaced picture takes. Highlights drawn inside these rooms
// never meet, so a player's button areas of the page never overlap.
std::vector<RECT> FocusRooms(const std::vector<RECT>& cores, int want);

// How far outside its core an entry's highlight reaches when it has the room (screen pixels).
int HighlightReach(const MenuScreen& screen);

// The picture drawn over the background colours: a file (empty: none), grey-scaled or not.
struct BackgroundPicture {
  std::string path;
  bool gray = false;
  bool operator==(const BackgroundPicture&) const = default;
};

class MenuRenderer {
 public:
  // Draws the page at `phase` (0..1) of the motion cycle into `dc` at (0, 0), at the screen's
  // size. `objects` may be null (nothing laid out yet): then only the background shows.
  // `backgroundImage` is the picture file to draw over the colours, or empty. With the
  // screen's lock held. Everything keeps its shape on the TV (the screen's display shape);
  // `albums` gives each thumbnail its album's picture (by album index), cut to the frame's shape.
  bool DrawPage(HDC dc, const MenuTemplate& menu, const MenuScreen& screen, const CObList* objects,
                double phase, const BackgroundPicture& backgroundImage,
                std::span<const AlbumEntry> albums = {});
  // Black, with the target drawn in the template's highlight colour, all of it inside `room`
  // (screen pixels); null when no bitmap can be made.
  BitmapPtr DrawMask(const MenuTemplate& menu, const MenuScreen& screen, const FocusTarget& target,
                     const RECT& room);
  // Frees the canvas and every cache (fonts, the background).
  void Release();
  // Why the last background picture asked for is not drawn (the colours show instead); empty
  // when it is, or when none was asked for.
  const std::string& BackgroundError() const { return m_backgroundError; }

 private:
  // The background for a screen of display shape `aspect`.
  void PrepareBackground(const MenuTemplate& menu, const BackgroundPicture& image, double aspect);
  void DrawShapes(const PixelView& view, const MenuTemplate& menu, const MenuScreen& screen, double phase);
  void DrawThumbnail(const PixelView& view, const MenuTemplate& menu, const MenuScreen& screen,
                     const RECT& design, const AlbumPicture* picture);
  void DrawButton(const PixelView& view, const MenuTemplate& menu, const MenuScreen& screen,
                  const CMenuButton& button);
  // A text drawn with square pixels, `pad` columns of room on either side and `padY` rows above
  // and below its cell: the coverage of the glyphs drawn in the text's colour, and the colour
  // glyphs (emoji of a colour face) in their own colours, premultiplied BGRA (kept only for a
  // text that has some).
  struct TextInk {
    int width = 0, height = 0, pad = 0, padY = 0;
    std::vector<uint8_t> coverage;
    std::vector<uint32_t> colour;
  };
  void DrawMenuText(const PixelView& view, const MenuScreen& screen, const CMenuText& text);
  const TextInk& Ink(HFONT font, const std::string& text);
  // Blends an ink with its left edge of text at screen column `x` and its top at row `y`,
  // narrowed to screen pixels that show `pixelAspect` times as wide as high: its glyphs in
  // `color` and its colour glyphs in their own colours, or as a `silhouette` all in `color` (a
  // shadow).
  static void BlendInk(const PixelView& view, const TextInk& ink, double x, int y, COLORREF color,
                       double pixelAspect, bool silhouette);
  HFONT Font(const TextStyle& style, int height);

  std::unique_ptr<Canvas> m_canvas;
  std::vector<uint32_t> m_background;  // the canvas-sized background, without decorations
  int m_backgroundWidth = 0, m_backgroundHeight = 0;
  BackgroundPicture m_backgroundPicture;  // what m_background was made with
  std::string m_backgroundError;          // why m_backgroundPicture's file is not in it
  double m_backgroundAspect = 0;
  std::map<std::tuple<std::string, int, bool>, FontPtr> m_fonts;
  std::map<std::pair<HFONT, std::string>, TextInk> m_inks;  // by font and text; cleared with m_fonts
};

}  // namespace pictavo::menu
