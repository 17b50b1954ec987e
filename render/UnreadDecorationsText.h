// The words for clip art, title and credit effects and theme pictures that could not be read,
// made on the thread of the window that says them (the main window as a project opens, a job's
// end box) from the facts modules/data keeps.
#pragma once

#include <string>
#include <vector>

#include "platform/base/CString.h"

#define IDS_DECORATIONS_UNREAD 5168  // clip art, effects, themes that cannot be read: left out
#define IDS_CLIPS_DAMAGED 5179       // clips of the project damaged since they were added

namespace pictavo::render {

// The notice naming each file once; empty for none.
CString UnreadDecorationsNotice(const std::vector<std::string>& files);
// The notice naming each clip of the project that no longer reads as video; empty for none.
CString DamagedClipsNotice(const std::vector<std::string>& clips);
// The paragraph a job's end box adds beneath its text ("\n\n" first) for what this job's drawing
// could not read (pictavo::data::UnreadDecorations); empty when everything was drawn.
CString UnreadDecorationsNote();

}  // namespace pictavo::render
