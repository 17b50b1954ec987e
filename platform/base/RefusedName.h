// Which characters of a file name its disk refuses. Disks made for Windows (NTFS, exFAT, FAT, a
// Windows share) take no \ : * ? " < > | or control character in a name, and say so in words
// that mislead: "invalid argument" (EINVAL), or "no such file" (ENOENT) as if the folder were
// missing.
#pragma once

#include <string>

namespace pictavo {

// The characters of the name of `path` (a native path) that its disk refuses, each once, in the
// order of the name; empty when `error` (an errno value of a failed make of `path`, or of a file
// beside it carrying its name) is not such a refusal. They are found by trying: a hidden file
// with each such character alone is made in the folder and removed at once, so only those that
// disk refuses are named. Where none can be told apart so, all of them are.
std::string RefusedNameCharacters(const std::string& path, int error);

// The characters as a sentence names them: "\":\"", "\":\" and \"?\"", "\":\", \"?\" and \"*\""; a
// control character as U+0009.
std::string QuotedCharacters(const std::string& characters);

}  // namespace pictavo
