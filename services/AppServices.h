// What the pages and controls ask of the application object and the main window without knowing
// either class: the application object and the main dialog implement these, and callers find them
// through the framework's application and main-window pointers. UI thread only.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class IAppServices {
 public:
  // The saved project's path; empty while the project is untitled.
  virtual CString GetProjectPath() const = 0;
  // One of the four disc-menu templates, picked at random.
  virtual CString PickRandomMenuTemplate() = 0;
  // The process-wide shell image lists the file browser fills (16 x 16 and 32 x 32).
  virtual HIMAGELIST GetSystemImageListSmall() const = 0;
  virtual HIMAGELIST GetSystemImageListLarge() const = 0;
  // Gives every window below the main window the wait cursor (or the arrow again). FALSE without
  // a main window.
  virtual BOOL SetBusy(BOOL bBusy) = 0;

 protected:
  ~IAppServices() = default;
};

class IMainWindowServices {
 public:
  // Shows (or hides) the main window's progress text, string nID, while a long step runs.
  virtual void EnableProjectProgressById(BOOL bEnable, UINT nID) = 0;

 protected:
  ~IMainWindowServices() = default;
};

// The running application object's services; null before it exists (tests without the program).
IAppServices* GetAppServices();
// The main window's services while it has a window; null otherwise.
IMainWindowServices* GetMainWindowServices();
