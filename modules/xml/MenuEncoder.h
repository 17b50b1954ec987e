// Encoding of disc-menu pages into DVD menu streams: each page's motion frames with the menu
// music into an MPEG-2 program stream (through ffmpeg), then its buttons as a subpicture
// (through spumux, with the button areas and the highlight picture).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/WinTypes.h"

namespace pictavo::menu {

struct MenuContent;

// The menu stream of page `page` (0-based) in `folder`: "<folder>/dvdmenu_00.mpg" ...
std::string DvdMenuPagePath(const std::string& folder, int page);

// The menu stream of page `page` (0-based) of a Video CD or Super Video CD in `folder`, counted
// from 1: "<folder>/menu_01.mpg" ...
std::string VcdMenuPagePath(const std::string& folder, int page);

// Subpicture button names of a page, in focus order: "1".."n" for its albums, then "prev" and
// "next" when the page has them. The authoring description names the buttons the same way.
std::vector<std::string> DvdMenuButtonNames(int albums, bool hasPrevious, bool hasNext);

// A button of a menu page's subpicture: its name, its area in screen pixels (inclusive), the
// place it stands for on every page of the menu (a RECT as usual, right and bottom outside it;
// empty: its area) and the buttons a remote's arrows lead to from it (empty: spumux decides).
struct SpuButton {
  SpuButton(std::string buttonName, const RECT& buttonArea, const RECT& buttonPlace = RECT{0, 0, 0, 0})
      : name(std::move(buttonName)), area(buttonArea), place(buttonPlace) {}
  std::string name;
  RECT area;
  RECT place;
  std::string up, down, left, right;
};

// The area a player gets for a button: rows widened to start even and end odd, as the
// interlaced subpicture is drawn.
RECT SpuArea(const RECT& area);

// Sets every button's arrows to its neighbour in that direction, judged by the buttons' places:
// among the buttons wholly beyond its edge that way, those in line with it first (their rows, or
// columns, meet its own), then the nearest; with none there, the nearest whose centre lies that
// way (from an album at the edge of the page, to the page button on that side); a button with
// none that way keeps itself. Places alike give links alike, page after page.
void LinkNeighbours(std::vector<SpuButton>& buttons);

// The lit part of a focus mask (`pixels`: width x height, 0x00RRGGBB, black is unlit): its
// bounding box, or an empty rectangle when nothing is lit. Lit pixels are or-ed into `lit`.
RECT LitArea(const std::vector<uint32_t>& pixels, int width, int height, std::vector<uint8_t>& lit);

// The highlight picture spumux reads: transparent where `lit` is 0, `color` (opaque) elsewhere.
// Two colours only, as a subpicture allows four. FALSE when the file cannot be written.
bool WriteHighlightPng(const std::string& path, int width, int height, const std::vector<uint8_t>& lit,
                       COLORREF color);

// spumux's control file of one menu page: the highlight picture shown from the start for the
// whole page, and the buttons in focus order. Empty when XML cannot carry the picture's path.
std::string SpumuxControlText(bool pal, const std::string& highlightPng,
                              const std::vector<SpuButton>& buttons);

// ffmpeg's arguments (after the program) that make a page's sound: `music` cut or padded with
// silence to `seconds`, stereo; AC-3 at 48 kHz for a DVD (`ac3`), else MPEG-1 layer II at
// 44.1 kHz and 224 kb/s (what Video CD and Super Video CD players take).
std::vector<std::string> MenuAudioArguments(const std::string& music, double seconds,
                                            const std::string& output, bool ac3);

// Frames encoded page `page` lasts (MenuContent::pageSeconds, else its music's length, else
// `cycleFrames`), at 25 frames a second for PAL, else 30 as the motion runs; at least one.
int MenuPageFrames(const MenuContent& content, int page, int cycleFrames, bool pal);

}  // namespace pictavo::menu
