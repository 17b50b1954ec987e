// A disc job saves the project after each album it encodes, so that the next job reuses the
// streams. A save that did not go through (a project file another copy changed since, which is
// never replaced unasked; a full disk) is no reason to stop hours of work, but it is no success
// either: the job's end box says so. The worker notes it, the window that ends the job reads it.
#pragma once

#include "platform/base/CString.h"

namespace disc_save {

// At a job's start: nothing skipped yet.
void Forget();
// The save of the project file failed for `reason` (the data model's words). Any thread.
void NoteSkipped(const CString& reason);
// The paragraph the job's end box adds ("\n\n" first); empty when every save went through.
CString SkippedNote();

}  // namespace disc_save
