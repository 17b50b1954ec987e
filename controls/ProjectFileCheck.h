// The check of a project's files before an output, run off the window's thread: the windows keep
// painting while a worker looks at the files, and a popup with a bar and Cancel shows once it
// takes longer than a moment. UI thread.
#pragma once

#include <functional>

#include "platform/base/WinTypes.h"

class CAlbumBreakLinkInfoArray;
class CDVDAlbumArray;
class CDVDProject;
class CWnd;

#define IDS_CHECKING_FILES 5180    // the popup's title
#define IDS_CHECKING_FILE_OF 5181  // "Checking file %s of %s ...", the counts grouped

// Fills the lists as CDVDProject::FindInvalidObject does and returns its result; *pCancelled
// says the user cancelled (the lists are then empty and the output must not start).
BOOL CheckProjectFiles(CDVDProject& project, CDVDAlbumArray& invalidAlbums,
                       CAlbumBreakLinkInfoArray& brokenLinks, BOOL* pCancelled);

// How long the check may take before its popup shows, in milliseconds.
inline constexpr DWORD kProjectCheckPopupDelayMs = 300;

// Tests hold the worker with it: called on the worker with each file's index before the file is
// looked at. Null: nothing is called.
void SetProjectCheckFileHook(std::function<void(int)> hook);
