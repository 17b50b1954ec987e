// Words the data model says to the user (why a project cannot be opened ...), in the user's
// language: the program hands over its dictionary lookup at start. Without one (tools, fuzzers)
// the words stay English.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/FormatText.h"

namespace pictavo::data {

using WordTranslator = CString (*)(LPCTSTR english);
// Process-wide; set once at start, before any worker runs.
void SetWordTranslator(WordTranslator translator);
// The words' translation, or the words themselves.
CString DataWords(LPCTSTR english);
// A format's translation where it takes the same values in the same order, else the English one.
CCheckedFormat DataFormat(CFormatText english);

}  // namespace pictavo::data
