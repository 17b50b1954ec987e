// The words for music that plays as silence, made on the thread of the window that says them
// (the main window as a project opens, a job's end box) from the facts modules/data keeps.
#pragma once

#include <vector>

#include "modules/data/MusicMix.h"
#include "platform/base/CString.h"

#define IDS_MUSIC_NOT_DECODED 5165  // music that cannot be decoded: the album is silent there

namespace pictavo::render {

// The notice naming each file and why it gives no sound; empty for none.
// ({{"/m/a.mp3", "damaged"}}) -> "This music cannot be decoded, ...:\n/m/a.mp3 (damaged)\n\n..."
CString SilentMusicNotice(const std::vector<pictavo::data::MusicFailure>& music);
// The paragraph a job's end box adds beneath its text ("\n\n" first) for the music this job's
// decodes could not read (pictavo::data::SilentMusic); empty when every file sounded.
CString SilentMusicNote();

}  // namespace pictavo::render
