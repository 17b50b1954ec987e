// A folder walk run for the windows: the walk (platform/kernel/FolderWalk.h) goes on a worker
// while the UI thread keeps answering; once it takes longer than a moment an "Add Files" popup
// shows what it does, with a Cancel that Escape presses too. What the walk picks is handed to the
// UI thread in walk order, a slice at a time, so the thread waits idle between slices. UI thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/CString.h"
#include "platform/kernel/FolderWalk.h"

#define IDS_WALK_LOOKED_AT 5190  // "%s of at most %s files and folders looked at"
#define IDS_WALK_BOUND 5191      // the walk stopped at its bound: the folder, the bound

// How long a walk may take before its popup shows, in milliseconds.
inline constexpr DWORD kFolderWalkPopupDelayMs = 500;

struct FolderWalkJob {
  std::vector<std::string> roots;
  bool subfolders = true;
  // On the worker, for each entry: what the walk does next, and in `take` whether the UI thread
  // gets the entry.
  std::function<pictavo::FolderWalkStep(const pictavo::FolderWalkEntry& entry, bool* take)> choose;
  // On the UI thread, in walk order, for each entry taken while the user has not cancelled.
  std::function<void(const pictavo::FolderWalkEntry& entry)> take;
  // A cancel flag of the caller's own, set on the UI thread (a dialog's Cancel); may be null.
  const BOOL* pbCancel = nullptr;
  CString strTitle = "Add Files";  // English: shown as the language file's [DICTIONARY] gives it
  // The popup's line for an entry being taken, "%s" its path ("Adding %s ..."); empty: none.
  CCheckedFormat strTakingFormat;
};

struct FolderWalkOutcome {
  pictavo::FolderWalkEnd end = pictavo::FolderWalkEnd::kDone;
  size_t entries = 0;                            // entries looked at
  size_t boundedRoot = 0;                        // with kBounded: the root whose walk reached the bound
  std::vector<pictavo::FolderWalkBreak> broken;  // folders that could not be read to their end
};

// Runs the walk and returns once it has ended: done, cancelled (entries taken before stay taken,
// nothing is taken after) or stopped at the bound.
FolderWalkOutcome RunFolderWalk(const FolderWalkJob& job);

// 100000 -> "100,000".
CString GroupedCount(size_t count);

// Tells the user that the walk of `folder` stopped at the bound, and logs it.
void ShowFolderWalkBound(const CString& folder);
