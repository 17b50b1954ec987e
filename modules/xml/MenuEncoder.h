// Encoding of disc-menu pages into DVD menu streams: each page's motion frames with the menu
// music into an MPEG-2 program stream (through ffmpeg), then its buttons as a subpicture
// (through spumux, with the button areas and the highlight picture).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

namespace pictavo::menu {

// The menu stream of page `page` (0-based) in `folder`: "<folder>/dvdmenu_00.mpg" ...
std::string DvdMenuPagePath(const std::string& folder, int page);

// Subpicture button names of a page, in focus order: "1".."n" for its albums, then "prev" and
// "next" when the page has them. The authoring description names the buttons the same way.
std::vector<std::string> DvdMenuButtonNames(int albums, bool hasPrevious, bool hasNext);

}  // namespace pictavo::menu
