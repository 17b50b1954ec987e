// Section "Settings": where the main window was last closed and the sizes of its panels.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// A stored window rectangle placed whole on the work area: a side larger than the area shrinks to
// it, then the window moves in from any edge it crosses, so a window closed on a monitor since
// unplugged opens on this one. ({3000,2000 960x720}, {0,0,1280,800}) -> {320,80 960x720};
// ({10,20 960x720}, same) -> unchanged; ({100,100 2000x1500}, same) -> {0,0 1280x800}.
RECT FitToWorkArea(const RECT& window, const RECT& workArea);

class CWindowSettings {
 public:
  CWindowSettings();
  virtual ~CWindowSettings() = default;

  // Reads the section when it exists (otherwise the fields stay as they are). A placement the
  // main window could not use (not maximized, and off screen to the top or left, or without a
  // size) puts the placement and panel values back to their defaults. Panels below their
  // minimum take their default size. TRUE.
  BOOL Load();
  BOOL Save();
  BOOL SaveHideFullScreenPreviewMessage();

  int Maximized;
  int X;
  int Y;
  int Width;
  int Height;
  int ExploreBarHeight;  // at least 100, else 148
  int ShellTreeWidth;    // at least 270
  CString LastFolder;    // the file browser's folder
  int HideFullScreenPreviewMessage;
  int FileListSortType;

 private:
  void SetDefaults();
};
