// Input-script steps that several end-to-end tests take the same way a user does.
#pragma once

#include <string>

namespace pictavo::test {

// Organize > Add Photos, every photo of `folder` chosen in the file dialog, and back to the main
// window titled `mainTitle`.
inline std::string AddPhotoFolderSteps(const std::string& folder, const std::string& mainTitle) {
  return "command 32789\n"
         "wait-window Open\n"
         "type " +
         folder +
         "\n"
         "key Enter\n"
         "click 1120\n"
         "key Home\n"
         "key Shift+End\n"
         "key Enter\n"
         "wait-gone Open\n"
         "wait-window \"" +
         mainTitle + "\"\n";
}

// File > Save As to `path`, until the file exists and the main window is titled `mainTitle`.
// `dialogTitle` is the Save As dialog's title in the desktop's language ("Speichern unter" on a
// German desktop).
inline std::string SaveAsSteps(const std::string& path, const std::string& mainTitle,
                               const std::string& dialogTitle = "Save As") {
  return "command 57604\n"
         "wait-window \"" +
         dialogTitle +
         "\"\n"
         "type " +
         path +
         "\n"
         "key Enter\n"
         "wait-file \"" +
         path + "\"\nwait-window \"" + mainTitle + "\"\n";
}

// File > New, then Ctrl+O with `path`, until the main window is titled `mainTitle`.
inline std::string NewThenOpenSteps(const std::string& path, const std::string& mainTitle) {
  return "command 57600\n"
         "wait-window \"Untitled - Talvane Pictavo\"\n"
         "key Ctrl+O\n"
         "wait-window Open\n"
         "type " +
         path +
         "\n"
         "key Enter\n"
         "wait-window \"" +
         mainTitle + "\"\n";
}

// Typed into the focused digits-only box as people write a number with a decimal separator:
// `before`, then `separator`, which the box refuses with its balloon saying `balloon` (the
// system's text, in the language of the locale the program runs in; snapshot `shot` when given,
// the desktop), then `after`, which takes the balloon away. `window` is the title of the window
// the box is in, the target again afterwards.
inline std::string RefusedSeparatorSteps(const std::string& before, char separator, const std::string& after,
                                         const std::string& window, const std::string& balloon,
                                         const std::string& shot = {}) {
  std::string steps = "type " + before + separator + "\nwait-window \"" + balloon + "\"\n";
  if (!shot.empty()) steps += "snapshot \"" + shot + "\"\n";
  // The balloon's title is its text; its first words name it.
  return steps + "wait-window \"" + window + "\"\ntype " + after + "\nwait-gone \"" +
         balloon.substr(0, balloon.find(':')) + "\"\n";
}

// The balloon's words under an English and a German system.
inline const char kEnglishNumberBalloon[] = "Unacceptable character: you can only type a number here";
inline const char kGermanNumberBalloon[] = "Unzulässiges Zeichen: Hier können Sie nur eine Zahl eingeben";

}  // namespace pictavo::test
