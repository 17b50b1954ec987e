// Reading a file that someone else's folder brings in (a template's pages, styles and pictures, a
// theme's or effect list's files): only a plain file of that folder's own is read. The folder itself
// is opened as named (the program's data folders may be links); below it no component may be a link,
// the last one must be a plain file (never a named pipe or a device, which could hold the open or
// never end), and its size is bounded. The open never blocks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pictavo {

// More than any template, theme or list the program reads is ever given.
inline constexpr uint64_t kPlainFileLimit = 64ull << 20;
// The bounds of the other kinds of file a project, a template or a data folder names: settings
// and lists in .ini form, font files (a whole-script collection included), and music, clips and
// extra files (read as streams, so only a size no disc or card holds is refused).
inline constexpr uint64_t kIniFileLimit = 1ull << 20;
// What the profile functions read of any ini file: a language file with every text runs past 1 MB.
inline constexpr uint64_t kIniReaderLimit = 16ull << 20;
inline constexpr uint64_t kFontFileLimit = 256ull << 20;
inline constexpr uint64_t kMediaFileLimit = 1ull << 40;

struct PlainFileRefusal {
  // Empty when the file is simply not there (a missing file is the caller's to judge); otherwise
  // why it was refused, in words: "a link", "a named pipe", "larger than 64 MB" ...
  std::string why;
  int error = 0;  // errno of the failure
};

// Opens `relative` ('/'-separated, no "." or ".." components) below `folder` for reading; the
// descriptor (close-on-exec, blocking reads) or -1 with `refusal` filled. With `soleName`, a file
// that has other names (a hard link) is refused as well: what a folder publishes must be its own.
[[nodiscard]] int OpenPlainFileBelow(std::string_view folder, std::string_view relative,
                                     PlainFileRefusal& refusal, uint64_t limit = kPlainFileLimit,
                                     bool soleName = false);

// Reads such a file whole; false with `refusal` filled (and `bytes` empty) when it cannot be.
[[nodiscard]] bool ReadPlainFileBelow(std::string_view folder, std::string_view relative, std::string& bytes,
                                      PlainFileRefusal& refusal, uint64_t limit = kPlainFileLimit,
                                      bool soleName = false);

// The same for a whole path: below the folder it names, its last component.
[[nodiscard]] bool ReadPlainFile(std::string_view path, std::string& bytes, PlainFileRefusal& refusal,
                                 uint64_t limit = kPlainFileLimit, bool soleName = false);

// A file a project, a setting or a list names, opened as named: links are followed (the user's
// own photos, music and fonts may be links), but what is opened must be a plain file of at most
// `limit` bytes, and the open never blocks. A path with `\` is taken as path::ToNative takes it.
// The descriptor (close-on-exec, blocking reads) or -1 with `refusal` filled.
[[nodiscard]] int OpenNamedFile(std::string_view path, PlainFileRefusal& refusal, uint64_t limit);
// Reads such a file whole.
[[nodiscard]] bool ReadNamedFile(std::string_view path, std::string& bytes, PlainFileRefusal& refusal,
                                 uint64_t limit);
// Whether such a file may be handed by name to a library or a program that opens it itself with a
// blocking open (fontconfig, FreeType, ffmpeg, a disc maker).
[[nodiscard]] bool CheckNamedFile(std::string_view path, PlainFileRefusal& refusal, uint64_t limit);

// What kind of file a mode says, in words for a message ("a named pipe", "a device" ...).
std::string FileKindText(unsigned mode);

}  // namespace pictavo
