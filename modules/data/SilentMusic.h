// Music that plays as silence: what a job's decodes could not read (kept as data for the job's
// end box, whose thread makes the words), and what a project names that cannot be decoded now
// (said as the project opens).
#pragma once

#include <string>
#include <vector>

#include "modules/data/MusicMix.h"

class CDVDProject;

namespace pictavo::data {

// The music files the decodes for video output could not read since ForgetSilentMusic, each once,
// in the order met: the album is silent where they should sound. Any thread.
std::vector<MusicFailure> SilentMusic();
void ForgetSilentMusic();
// Notes what a decode's renderer could not read.
void NoteSilentMusic(const std::vector<MusicFailure>& failed);

// The album music and slide sound notes of `project` that exist but cannot be decoded (a
// damaged file, a header that promises more than the file holds, no sound in it), each once, in
// album order, logged. Files that are missing are left to the missing-files list. Reads the
// project: the thread that owns it.
std::vector<MusicFailure> UndecodableMusic(const CDVDProject& project);

}  // namespace pictavo::data
