// Adding many files on the UI thread without taking the window from the user: the files go in a
// slice of time at a time, and between slices every waiting message is handled and the thread
// waits once, so input and paint are never starved by the add. Before the popup shows, input is
// taken and dropped (a click must not start another command under the add). Once the add takes longer than
// a moment an "Add Files" popup shows "N of M" with a Cancel that Escape presses too; what was
// added before a cancel stays. UI thread.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/base/CString.h"

#define IDS_ADDING_N_OF_M 5194  // "Adding file %s of %s ..."
#define IDS_ADD_CANCELLED 5195  // the add was cancelled: files added, files in all

// How long an add may take before its popup shows, in milliseconds.
inline constexpr DWORD kAddFilesPopupDelayMs = 500;
// How long the UI thread adds before it lets the other messages in, in milliseconds.
inline constexpr DWORD kAddFilesSliceMs = 30;

struct AddFilesJob {
  // The files in all; read again after every slice, as a batch joined meanwhile adds to it.
  std::function<size_t()> count;
  // Whether file `index` can go in now (its thumbnail is made); null: always. A file not ready
  // ends the slice; `wake` below must then come once it is.
  std::function<bool(size_t index)> ready;
  // Adds file `index`, in order from 0. False ends the run as cancelled (the target went away).
  std::function<bool(size_t index)> add;
  // After each slice that added files, before the waiting messages are handled; may be null.
  std::function<void()> sliceDone;
  CString strTitle = "Add Files";  // English: shown as the language file's [DICTIONARY] gives it
};
// Called by a worker when a file became ready: wakes the UI thread's wait (posted, any thread).
void WakeAddFilesRun(DWORD uiThread);

struct AddFilesOutcome {
  size_t added = 0;  // files handed to `add`
  size_t total = 0;  // files in all when the run ended
  bool cancelled = false;
  bool popupShown = false;
};

// Runs the job until every file went in or the user cancelled.
AddFilesOutcome RunAddFiles(const AddFilesJob& job);

// "Adding file 1,234 of 2,000 ..." for the popup.
CString AddingCountText(size_t index, size_t total);
