// What the disc menu shows of the project, for CDVDMenu::SetMenuContent: the album names, the
// user's text styles and places (records with the user-defined flag), the five visibility
// options and the background pictures. The menu engine never reads the project itself; whoever
// lays the menu out (the disc-menu page, the disc workers) hands it this first.
#pragma once

#include "modules/data/DVDProject.h"
#include "modules/xml/MenuContent.h"

namespace pictavo::disc {

pictavo::menu::MenuContent MenuContentOf(const CDVDProject& project);
// Hands the project's content to g_dvdMenu.
void UpdateMenuContent(const CDVDProject& project);

}  // namespace pictavo::disc
