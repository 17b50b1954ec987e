// What the disc menu shows of the project, for CDVDMenu::SetMenuContent: the album names and covers
// (as the album list shows them), the user's text styles and places (records with the user-defined flag), the
// five visibility options, the background pictures, the menu music and the fixed page length. The menu engine
// never reads the project itself; whoever lays the menu out (the disc-menu page, the disc workers) hands it
// this first.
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
// Why `path` cannot be drawn as a menu background, in the user's words; empty when it can.
CString BackgroundRefusal(const CString& path);
// The notice for a project whose chosen background picture the menu cannot draw (it shows the
// template's background instead), naming the picture and why; empty when it can be drawn or
// none is chosen. Said as the project opens.
CString UnusableBackgroundNotice(const CDVDProject& project);
// Makes the project's chosen background picture g_dvdMenu's, for a worker about to encode the
// menu. A chosen picture the menu cannot draw is logged and noted, as data, for the job's end box.
void UseChosenBackground(const CDVDProject& project);
// At a job's start: no background noted yet.
void ForgetUnusableBackground();
// The paragraph the job's end box adds beneath its success text ("\n\n" first) when the job's
// menu was encoded without the chosen background picture; empty otherwise. The window's thread.
CString UnusableBackgroundNote();

}  // namespace pictavo::disc
