/*
 * Finds the application object and the main window through the framework and casts each to its
 * interface; one that does not implement it gives null.
 */
#include "services/AppServices.h"

#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"

IAppServices* GetAppServices() {
  return dynamic_cast<IAppServices*>(AfxGetApp());
}

IMainWindowServices* GetMainWindowServices() {
  CWinApp* app = AfxGetApp();
  CWnd* main = app != nullptr ? app->m_pMainWnd : nullptr;
  if (main == nullptr || main->GetSafeHwnd() == nullptr) return nullptr;
  return dynamic_cast<IMainWindowServices*>(main);
}
