// A name the user typed (an album's, a project's, a folder's, a track's) that becomes one file or
// folder name on a disk, or one entry of a disc. Such a text may hold anything: "../x" or "a/b"
// would reach another folder, "." and ".." name folders that exist already, control characters and
// names of 300 bytes fail the file system, and a disc's name tables refuse more still. A
// UserFileName is made only by CheckUserFileName, and the joins that put a user's name into a path
// take only a UserFileName, so that no such text reaches a path unchecked.
//
// The project keeps the name as the user typed it: a stored name the check alters is mapped where
// it is used, and the project file is not rewritten for it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pictavo::path {

enum class NameRoad {
  kFileSystem,  // a file or folder on a disk (ext4, FAT sticks and shares included)
  kDisc,        // an entry of a disc's file system: ISO 9660 with Joliet, and UDF
};

class UserFileName;

// The one way to make a UserFileName from `typed`:
// - '/', '\', NUL, the control characters (C0 and DEL) and the characters Windows file systems
//   refuse (: * ? " < > |) become `replacement`; on a disc ';' too (ISO 9660's version mark),
//   and characters Joliet's 16-bit names cannot hold;
// - bytes that are no UTF-8 are read as Latin-1 characters;
// - leading dots become `replacement` ("." and ".." would name other folders, ".x" a hidden one);
// - names Windows keeps for devices (CON, NUL, COM1, LPT1...) get `replacement` after their stem;
// - the name is cut on a character boundary to leave `reserve` bytes of the 255 a name may take
//   (on a disc: characters of Joliet's 64), for the number or extension the caller adds;
// - an empty name becomes `fallback` (checked alike).
UserFileName CheckUserFileName(std::string_view typed, NameRoad road, std::string_view fallback = {},
                               size_t reserve = 0, char replacement = '_');

class UserFileName {
 public:
  const std::string& Str() const { return m_name; }
  std::string_view View() const { return m_name; }
  const char* c_str() const { return m_name.c_str(); }
  bool IsEmpty() const { return m_name.empty(); }
  // The check changed what was typed (an empty text given its fallback included).
  bool Altered() const { return m_altered; }

 private:
  friend UserFileName CheckUserFileName(std::string_view, NameRoad, std::string_view, size_t, char);
  UserFileName(std::string name, bool altered) : m_name(std::move(name)), m_altered(altered) {}

  std::string m_name;
  bool m_altered = false;
};

// `folder` + separator + `name` (+ `tail`, a number or an extension the program writes): the join
// of a user's name into a path. `folder` may end in a separator; an empty folder gives the name.
std::string JoinUserFileName(std::string_view folder, const UserFileName& name, std::string_view tail = {});

}  // namespace pictavo::path
