#include "shell/HelpContents.h"

#include "modules/data/DVDProject.h"
#include "platform/base/CString.h"
#include "platform/shellapi/ShellExecute.h"
#include "platform/user/MessageBox.h"
#include "services/LanguageFile.h"
#include "services/UIHelpers.h"

BOOL OpenHelpContents(HWND owner) {
  constexpr UINT IDS_HELP_NOT_SHOWN = 5143, IDS_HELP_MISSING = 5144, IDS_HELP_NO_OPENER = 5145;
  CString page = CDVDProject::GetExeFilePath();
  if (!page.IsEmpty() && page[page.GetLength() - 1] != '/') page += "/";
  page += "help/index.html";
  const auto code =
      reinterpret_cast<INT_PTR>(ShellExecute(owner, "open", page, nullptr, nullptr, SW_SHOWNORMAL));
  if (code > 32) return TRUE;
  // Without a word the command would seem to do nothing at all.
  const UINT reason = code == SE_ERR_FNF || code == SE_ERR_PNF ? IDS_HELP_MISSING : IDS_HELP_NO_OPENER;
  CString text;
  text.Format(LoadLangString(IDS_HELP_NOT_SHOWN), page.GetString(), LoadLangString(reason).GetString());
  ::MessageBox(owner, text, GetProductTitle(), MB_OK | MB_ICONINFORMATION);
  return FALSE;
}
