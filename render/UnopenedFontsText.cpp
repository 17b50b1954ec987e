/*
 * Puts the names of font files into a translated message, either for a given list or, as an
 * addition to a job's text, for the files not told yet.
 */
#include "render/UnopenedFontsText.h"

#include "platform/gdi/UnopenedFonts.h"
#include "services/LangFormat.h"
#include "services/ListedLines.h"

namespace pictavo::render {

CString UnopenedFontsNotice(const std::vector<std::string>& files) {
  if (files.empty()) return {};
  std::string listed = pictavo::ListedLines(files);
  // Calling pop_back on an empty string is undefined, hence the test.
  if (!listed.empty()) listed.pop_back();
  CString text;
  text.Format(LoadLangFormat(IDS_FONT_FILE_UNOPENED), listed.c_str());
  return text;
}

CString UnopenedFontsNote() {
  const std::vector<std::string> files = pictavo::gdi::TakeUntoldUnopenedFonts();
  if (files.empty()) return {};
  return "\n\n" + UnopenedFontsNotice(files);
}

}  // namespace pictavo::render
