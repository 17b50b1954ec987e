// Where characters a face lacks are drawn from: the installed faces in the order fontconfig
// sorts them for a family, weight and slant (the order desktop programs fall back in), the first
// whose character set holds the character. Any thread.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pictavo::gdi {

// One face of an installed font file.
struct InstalledFace {
  std::string file;
  int index = 0;   // of the face in the file
  int weight = 0;  // fontconfig's weight and slant of the face
  int slant = 0;
  bool operator==(const InstalledFace&) const = default;
  auto operator<=>(const InstalledFace&) const = default;
};

// The face that draws `c` for `family` at fontconfig weight and slant `fcWeight`, `fcSlant`:
// none when no installed face has the character. The choice is kept per family, style and block
// of 256 code points, so a run of text in one script asks fontconfig once. With `colour`, faces of
// colour bitmaps (emoji) count too, for a caller that draws them. Files in `without` are passed
// over: faces whose glyph of `c` loads empty (a file cut inside its glyph table).
std::optional<InstalledFace> FaceForCharacter(const std::string& family, int fcWeight, int fcSlant,
                                              char32_t c, bool colour = false,
                                              std::span<const std::string> without = {});

// The face that draws most of the characters of `text` (UTF-8) for `family`: the family's own when
// it has them all, else the first in the fallback order that has them all, else the one that has
// the most; none when no face is installed.
std::optional<InstalledFace> FaceForText(const std::string& family, int fcWeight, int fcSlant,
                                         std::string_view text);

// The characters of `text` (UTF-8) that no installed face draws for `family`, each once, in the
// order they first appear: what would show as a blank. Blanks, controls and the invisible marks
// that only steer their neighbours (joiners, variation selectors, direction marks, tags) are never
// among them. Colour emoji faces count.
std::u32string CharactersWithoutFace(const std::string& family, std::string_view text);

// For a program that draws a whole text with one font file (the subtitle multiplexer): the face
// to use in place of the file at `path` when that file lacks characters of `text` (UTF-8), as
// FaceForText picks it for the file's family and style; none when the file has them all, or when
// no face has more of them. A file that cannot be read stands for the default sans-serif face.
std::optional<InstalledFace> FaceInPlaceOfFile(const std::string& path, std::string_view text);

}  // namespace pictavo::gdi
