// The common dialogs speak the user's language (platform/comdlg/DialogLanguage.h): tests name
// their windows and press their keys as that language has them, read from the dialogs' own
// resources, so they hold under any desktop locale.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/comdlg/DialogIds.h"
#include "platform/comdlg/DialogLanguage.h"
#include "platform/res/ResourceModule.h"
#include "platform/res/Templates.h"

namespace pictavo::test::comdlg_words {

// The program's resources, where the dialogs' words are read from: a test process that has not
// pointed the resource root at them (one that only starts the program) gets the build's. Looked
// at before any lookup, which would remember the language's module as missing.
inline void FindDialogResources() {
  if (std::filesystem::exists(pictavo::res::ResourceRoot() + "/comdlg.xml")) return;
  const char* bin = std::getenv("PICTAVO_BIN_DIR");
  pictavo::res::SetResourceRoot(std::string(bin ? bin : ".") + "/resources");
}

// A dialog's title as the user sees it: the template's caption, or one of the strings the file
// dialog sets (pictavo::comdlg::kTextOpenCaption ...).
inline std::string CaptionOf(int templateId) {
  FindDialogResources();
  const pictavo::res::DialogTemplate* found = pictavo::comdlg::FindTemplate(templateId);
  return found ? found->caption : std::string();
}
inline std::string OpenTitle() {
  FindDialogResources();
  return pictavo::comdlg::Text(pictavo::comdlg::kTextOpenCaption, "Open");
}
inline std::string SaveTitle() {
  FindDialogResources();
  return pictavo::comdlg::Text(pictavo::comdlg::kTextSaveCaption, "Save As");
}

// The script steps that wait for the window titled `title` to come and to go, with their line's
// end.
inline std::string WaitWindow(const std::string& title) {
  return "wait-window \"" + title + "\"\n";
}
inline std::string WaitGone(const std::string& title) {
  return "wait-gone \"" + title + "\"\n";
}

// The keyboard key of the letter after the '&' of `text` ('A'..'Z', '0'..'9'); 0 when there is
// none or no key of the keyboard makes it.
inline char KeyOfLabel(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    const char c = text[++i];
    if (c == '&') continue;
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    return 0;
  }
  return 0;
}

// The letter that, with Alt, reaches control `controlId` of the template in the user's language:
// a button's own, or that of the label just before the control. A control no key reaches fails
// the test.
inline char AltKeyOf(int templateId, int controlId) {
  FindDialogResources();
  const pictavo::res::DialogTemplate* found = pictavo::comdlg::FindTemplate(templateId);
  if (!found) {
    ADD_FAILURE() << "no template " << templateId;
    return 0;
  }
  const std::string* label = nullptr;
  for (const pictavo::res::DialogControl& control : found->controls) {
    const bool isStatic = control.className == "Static";
    if (static_cast<int>(control.id) == controlId) {
      if (control.className == "Button") label = &control.text;
      break;
    }
    label = isStatic ? &control.text : nullptr;
  }
  const char key = label ? KeyOfLabel(*label) : 0;
  if (key == 0)
    ADD_FAILURE() << "no key reaches control " << controlId << " of dialog " << templateId
                  << (label ? " (its label: \"" + *label + "\")" : std::string(" (no label)"));
  return key;
}

}  // namespace pictavo::test::comdlg_words
