// Clip art, title and credit effects and theme pictures that cannot be read: a video is made
// without them (clip art and a theme's picture left out, the plain effect in place of the one
// chosen). What a job's drawing met is kept as data for the job's end box, whose thread makes the
// words; what a project names that cannot be read now is said as the project opens.
#pragma once

#include <string>
#include <vector>

#include "pugixml.hpp"

class CDVDProject;

namespace pictavo::data {

// The files a job's drawing could not read since ForgetUnreadDecorations, each once, in the order
// met. Any thread.
std::vector<std::string> UnreadDecorations();
void ForgetUnreadDecorations();
void NoteUnreadDecoration(const std::string& path);

// The clip art, title and credit effects and theme pictures `project` names that exist but cannot
// be read, and the themes it names that the program does not have (a theme file that cannot be
// read), each once, in album order, logged. Missing clip art is left to the missing-files list.
// Reads the project: the thread that owns it.
std::vector<std::string> UnreadDecorationsOf(const CDVDProject& project);

// The root of the title effect `path` names (resolved in the program's data), read into `doc`;
// empty when the file is missing, too large or no title effect.
pugi::xml_node ReadTitleEffect(const std::string& path, pugi::xml_document& doc);

}  // namespace pictavo::data
