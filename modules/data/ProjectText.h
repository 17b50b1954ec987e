// The text of a project file, whatever encoding wrote it: UTF-8 (ours), UTF-16 or UTF-32 with a
// byte-order mark (Notepad's "Unicode"), an encoding its XML declaration names, or the Windows
// code page of an old project that names none.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pugi {
class xml_node;
}

namespace pictavo::data::projectfile {

struct ProjectText {
  std::string utf8;        // the document in UTF-8, without a byte-order mark
  std::string readAs;      // "" for UTF-8; else what it was read as ("UTF-16LE", "windows-1252" ...)
  std::string unreadable;  // the encoding the file declares when this program does not read it
};

// The document in UTF-8. A byte-order mark decides; without one, 16- or 32-bit units betray
// themselves by their zero bytes; else the declaration's encoding: the Western European labels
// (windows-1252, ISO-8859-1, latin1, US-ASCII ...) read as Windows-1252, as browsers read them,
// since files that say ISO-8859-1 are written on Windows; ISO-8859-15 as itself. A file that
// declares nothing or UTF-8 comes back as it is: RepairText mends its values one by one.
ProjectText DecodeProjectText(std::string bytes);

// Whether the first character past a byte-order mark and white space opens a tag, in any of the
// encodings above.
bool BeginsWithTag(std::string_view bytes);

// Windows-1252 bytes as UTF-8; the five bytes the code page leaves undefined become the control
// characters of the same number, so that every byte comes back by Utf8ToCp1252.
//   "Caf\xE9" -> "Café", "\x80" -> "€"
std::string Cp1252ToUtf8(std::string_view bytes);
// The Windows-1252 bytes of UTF-8 text; nullopt when a character has none (or the text is not
// UTF-8). "Köln" -> "K\xF6ln", "東" -> nullopt
std::optional<std::string> Utf8ToCp1252(std::string_view text);
// A text of a file that declares no encoding: itself when it is UTF-8, else read as Windows-1252
// (`repaired` set). Each value is judged alone, so a file that is UTF-8 but for a name written in
// the code page keeps its UTF-8 texts.
std::string RepairText(std::string_view text, bool& repaired);
// RepairText over every attribute value and text below `node`, which it includes; how many it
// read as Windows-1252.
size_t RepairDocument(pugi::xml_node node);

}  // namespace pictavo::data::projectfile
