/*
 * Words lists of unreadable decorations and damaged clips as translated messages, and sets the one
 * for decorations beneath a job's text when there is something to tell.
 */
#include "render/UnreadDecorationsText.h"

#include "modules/data/UnreadDecorations.h"
#include "services/LangFormat.h"
#include "services/ListedLines.h"

namespace pictavo::render {

CString UnreadDecorationsNotice(const std::vector<std::string>& files) {
  if (files.empty()) return {};
  std::string listed = pictavo::ListedLines(files);
  // Calling pop_back on an empty string is undefined, hence the test.
  if (!listed.empty()) listed.pop_back();
  CString text;
  text.Format(LoadLangFormat(IDS_DECORATIONS_UNREAD), listed.c_str());
  return text;
}

CString DamagedClipsNotice(const std::vector<std::string>& clips) {
  if (clips.empty()) return {};
  std::string listed = pictavo::ListedLines(clips);
  if (!listed.empty()) listed.pop_back();
  CString text;
  text.Format(LoadLangFormat(IDS_CLIPS_DAMAGED), listed.c_str());
  return text;
}

CString UnreadDecorationsNote() {
  const std::vector<std::string> files = pictavo::data::UnreadDecorations();
  // Returning here keeps the two line breaks out of a box that has nothing to add.
  if (files.empty()) return {};
  return "\n\n" + UnreadDecorationsNotice(files);
}

}  // namespace pictavo::render
