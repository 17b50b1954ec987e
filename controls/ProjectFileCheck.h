// The check of a project's files before an output, run off the window's thread: the windows keep
// painting while a worker looks at the files, and a popup with a bar and Cancel shows once it
// takes longer than a moment. UI thread.
#pragma once

#include <atomic>
#include <functional>

#include "platform/base/WinTypes.h"

class CAlbumBreakLinkInfoArray;
class CDVDAlbumArray;
class CDVDProject;
class CWnd;

#define IDS_CHECKING_FILES 5180    // the popup's title
#define IDS_CHECKING_FILE_OF 5181  // "Checking file %s of %s ...", the counts grouped

// Work over the whole project an output needs before it starts, done on the check's worker once
// the files were looked at: `count` steps, which `run` counts in `done` as it takes them (the
// popup's bar goes on over them) and stops taking once `cancel` is set. `run` touches nothing of
// the project or its windows.
struct ProjectCheckStep {
  int count = 0;
  std::function<void(const std::atomic<bool>& cancel, std::atomic<int>& done)> run;
};

// Fills the lists as CDVDProject::FindInvalidObject does and returns its result; *pCancelled
// says the user cancelled (the lists are then empty and the output must not start). `after`, when
// given, runs on the worker after the files; a cancel stops it too.
BOOL CheckProjectFiles(CDVDProject& project, CDVDAlbumArray& invalidAlbums,
                       CAlbumBreakLinkInfoArray& brokenLinks, BOOL* pCancelled,
                       const ProjectCheckStep* after = nullptr);

// How long the check may take before its popup shows, in milliseconds.
inline constexpr DWORD kProjectCheckPopupDelayMs = 300;

// Tests hold the worker with it: called on the worker with each file's index before the file is
// looked at. Null: nothing is called.
void SetProjectCheckFileHook(std::function<void(int)> hook);
// Tests change files with it between the check and the output's start: called on the worker once
// the files and the step after them are done, before the window's thread goes on. Null: nothing.
void SetProjectCheckEndHook(std::function<void()> hook);
