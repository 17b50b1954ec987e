// What the disc menu shows of the project, for CDVDMenu::SetMenuContent: the album names and covers
// (as the album list shows them), the user's text styles and places (records with the user-defined flag), the five visibility
// options, the background pictures, the menu music and the fixed page length. The menu engine never reads the
// project itself; whoever lays the menu out (the disc-menu page, the disc workers) hands it this first.
#pragma once

#include "modules/data/DVDProject.h"
#include "modules/xml/MenuContent.h"

namespace pictavo::disc {

pictavo::menu::MenuContent MenuContentOf(const CDVDProject& project);
// MenuContentOf with the length of each music file when pages last as long as their music
// (the files are probed): what the disc workers encode.
pictavo::menu::MenuContent MenuContentForEncoding(const CDVDProject& project);
// Hands the project's content and its chosen background picture to g_dvdMenu.
void UpdateMenuContent(const CDVDProject& project);
// Makes the project's chosen background picture g_dvdMenu's, for a worker about to encode the
// menu; a chosen picture the menu cannot draw is logged (the template's background shows).
void UseChosenBackground(const CDVDProject& project);

}  // namespace pictavo::disc
