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

struct PlainFileRefusal {
  // Empty when the file is simply not there (a missing file is the caller's to judge); otherwise
  // why it was refused, in words: "a link", "a named pipe", "larger than 64 MB" ...
  std::string why;
  int error = 0;  // errno of the failure
};

// Opens `relative` ('/'-separated, no "." or ".." components) below `folder` for reading; the
// descriptor (close-on-exec, blocking reads) or -1 with `refusal` filled.
[[nodiscard]] int OpenPlainFileBelow(std::string_view folder, std::string_view relative,
                                     PlainFileRefusal& refusal, uint64_t limit = kPlainFileLimit);

// Reads such a file whole; false with `refusal` filled (and `bytes` empty) when it cannot be.
[[nodiscard]] bool ReadPlainFileBelow(std::string_view folder, std::string_view relative, std::string& bytes,
                                      PlainFileRefusal& refusal, uint64_t limit = kPlainFileLimit);

// The same for a whole path: below the folder it names, its last component.
[[nodiscard]] bool ReadPlainFile(std::string_view path, std::string& bytes, PlainFileRefusal& refusal,
                                 uint64_t limit = kPlainFileLimit);

// What kind of file a mode says, in words for a message ("a named pipe", "a device" ...).
std::string FileKindText(unsigned mode);

}  // namespace pictavo
