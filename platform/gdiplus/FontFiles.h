// Font files as programs that take a file name (the subtitle font) name them.
#pragma once

#include <string>

namespace pictavo::gdiplus {

// The family of the first face in the font file at `path`; empty when it is not a font file, or
// not a plain file of a font's size (which is never handed to fontconfig).
std::string FamilyOfFontFile(const std::string& path);

}  // namespace pictavo::gdiplus
