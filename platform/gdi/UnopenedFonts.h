// Font files fontconfig lists that do not open or whose glyphs do not load (cut short, damaged):
// the text is drawn in the next font that matches, as if the file were not installed, and the
// file is noted once, so that the program can say it. Any thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pictavo::gdi {

// Notes a font file that did not open; the handler hears of each file once.
void NoteUnopenedFont(const std::string& file);
// The files noted so far, each once, in the order met.
std::vector<std::string> UnopenedFontFiles();
// The files noted and not taken yet, which are taken: whichever window says them first (the main
// window as they are met, a job's end box) says each once.
std::vector<std::string> TakeUntoldUnopenedFonts();
// Called once for each file, on the thread that met it, while the caller may hold a font lock: it
// must not ask for fonts. None by default; the program logs the file and tells the user.
void SetUnopenedFontHandler(std::function<void(const std::string& file)> handler);

}  // namespace pictavo::gdi
