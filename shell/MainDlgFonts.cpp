// Font files that do not open: the texts set in their faces are drawn in the next font that
// matches, and the user is told once for each file.
#include <string>
#include <vector>

#include "modules/log/Log.h"
#include "platform/gdi/UnopenedFonts.h"
#include "services/LangFormat.h"
#include "services/ListedLines.h"
#include "services/ProcessObjects.h"
#include "services/ShellMessages.h"
#include "shell/MainDlg.h"

namespace {

constexpr UINT IDS_FONT_FILE_UNOPENED = 5167;

}  // namespace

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
  const std::vector<std::string> files = pictavo::gdi::UnopenedFontFiles();
  if (files.size() <= m_nFontFilesTold) return 0;
  const std::vector<std::string> untold(files.begin() + static_cast<std::ptrdiff_t>(m_nFontFilesTold),
                                        files.end());
  m_nFontFilesTold = files.size();
  std::string listed = pictavo::ListedLines(untold);
  if (!listed.empty()) listed.pop_back();
  CString text;
  text.Format(LoadLangFormat(IDS_FONT_FILE_UNOPENED), listed.c_str());
  MessageBoxText(text, MB_OK | MB_ICONWARNING);
  return 0;
}
