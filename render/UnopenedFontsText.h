// The words for font files that did not open or whose glyphs do not load, made on the thread of
// the window that says them (the main window as they are met, a job's end box) from the files the
// text engines noted. Each file is said once, by whichever says it first.
#pragma once

#include <string>
#include <vector>

#include "platform/base/CString.h"

#define IDS_FONT_FILE_UNOPENED 5167  // a font file that cannot be used: its texts in another font

namespace pictavo::render {

// The notice naming each file once; empty for none.
CString UnopenedFontsNotice(const std::vector<std::string>& files);
// The paragraph a job's end box adds beneath its text ("\n\n" first) for the font files not said
// yet, which are then said; empty when there are none.
CString UnopenedFontsNote();

}  // namespace pictavo::render
