// Font files that do not open or whose glyphs do not load: the texts set in their faces are drawn
// in the next font that matches, and the user is told once for each file, here as they are met or
// by the end box of the job that met them.
#include <string>
#include <vector>

#include "modules/log/Log.h"
#include "platform/gdi/UnopenedFonts.h"
#include "render/UnopenedFontsText.h"
#include "services/ProcessObjects.h"
#include "services/ShellMessages.h"
#include "shell/MainDlg.h"

void CMainDlg::WatchUnopenedFonts() {
  // The faces are met on whichever thread draws a text (an encoder, the preview): the fact is
  // logged there and said on this window's thread.
  const HWND window = GetSafeHwnd();
  pictavo::gdi::SetUnopenedFontHandler([window](const std::string& file) {
    WriteErrorLog(
        "The font file %s cannot be opened: texts set in its face are drawn in the next font that matches.",
        file.c_str());
    ::PostMessage(window, WM_FONT_FILE_UNOPENED, 0, 0);
  });
}

void CMainDlg::ForgetUnopenedFonts() {
  pictavo::gdi::SetUnopenedFontHandler(nullptr);
}

LRESULT CMainDlg::OnFontFileUnopened(WPARAM, LPARAM) {
  const CString text = pictavo::render::UnopenedFontsNotice(pictavo::gdi::TakeUntoldUnopenedFonts());
  if (!text.IsEmpty()) MessageBoxText(text, MB_OK | MB_ICONWARNING);
  return 0;
}
