// Hands control to the application object.
#include "platform/display/Display.h"
#include "platform/display/ScriptPlayer.h"
#include "platform/kernel/ProcessHeap.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/SessionEnd.h"
#include "shell/SlideshowApp.h"

int main(int argc, char** argv) {
  pictavo::kernel::MapLargeBlocksApart();
  // The application object lives in a library: this reference keeps it in the program.
  if (AfxGetApp() != &theApp) return 1;
  if (!pictavo::display::Initialize()) return 1;
  // A logout ends the program as File > Exit would, asking nothing.
  pictavo::user::EndSessionOnSignals();
  pictavo::display::StartScriptFromEnvironment();
  const int status = AfxWinMain(argc, argv);
  // The display went while the program ran: it ended as at an exit, but it did not end well.
  return pictavo::user::LostDisplay().empty() ? status : 1;
}
