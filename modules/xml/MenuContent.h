// What a disc menu shows of a project: its title, its albums and the viewer's choices. Whoever
// owns the project fills it in and hands it to CDVDMenu::SetMenuContent; the engine never reads
// the project itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modules/xml/MenuTemplate.h"
#include "platform/base/WinTypes.h"

namespace pictavo::menu {

// A text style chosen by the user in place of the template's, and where the user dragged it
// (menu units of the 768 x 576 screen); without a position the template places the text.
struct TextOverride {
  TextStyle style;
  std::optional<POINT> position;
};

// An album's picture for its thumbnail frame: 32-bit pixels (0x00RRGGBB), rows top-down.
struct AlbumPicture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  bool Empty() const {
    return width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height;
  }
};

struct AlbumEntry {
  std::string name;
  std::optional<TextOverride> text;
  AlbumPicture picture;  // none: the template's placeholder shows
};

struct MenuContent {
  std::string title;  // empty: the template's sample title
  std::optional<TextOverride> titleText;
  std::vector<AlbumEntry> albums;
  // The five elements the user can switch off.
  bool showTitle = true;
  bool showAlbumTitles = true;
  bool showAlbumIndex = true;
  bool showThumbnails = true;
  bool showPageIndex = true;
  // The screen the menu is made for shows 16:9 (else 4:3): the menu keeps its shape on it, the
  // design centred and the background reaching the screen's edges.
  bool wide = false;
  // The menu's background music files, in order: page p of an encoded menu plays
  // music[p % size]; none: silence.
  std::vector<std::string> music;
  // How long each encoded page lasts: pageSeconds when above 0; else, where musicSeconds holds
  // the length of the page's music file (same order as music; 0: unknown), that long; else one
  // motion cycle of the template.
  int pageSeconds = 0;
  std::vector<int> musicSeconds;
  // The user's background pictures (any format the image module reads); the one chosen with
  // SetGroupImageKeyIndex replaces the template's picture, grey-scaled when asked.
  std::vector<std::string> backgroundImages;
  bool grayImages = false;
};

}  // namespace pictavo::menu
