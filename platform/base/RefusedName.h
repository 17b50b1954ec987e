// Which characters of a file name its disk refuses. Disks made for Windows (NTFS, exFAT, FAT, a
// Windows share) take no \ : * ? " < > | or control character in a name, nor a name ending in a
// dot or a space, and say so in words that mislead: "invalid argument" (EINVAL), "no such file"
// (ENOENT) as if the folder were missing, or "input/output error" (EIO) as a FUSE client of a
// Windows share answers.
#pragma once

#include <string>

namespace pictavo {

// The characters of the name of `path` (a native path) that its disk refuses, each once, in the
// order of the name; empty when `error` (an errno value of a failed make of `path`, or of a file
// beside it carrying its name) is not such a refusal. They are found by trying: a hidden file
// with each such character alone is made in the folder and removed at once, so only those that
// disk refuses are named. Where none can be told apart so, all of them are; for EIO, which a
// failing disk says too, only those refused where a plain name is taken. A share that answers EIO
// to everything for a few seconds after it refused a name (smbnetfs) is waited out, up to eight
// seconds, and the characters it refused during such a spell are all named.
std::string RefusedNameCharacters(const std::string& path, int error);

// The last character of the name of `path`, '.' or ' ', when its disk refuses a name ending so
// (tried as above, beside a plain name that is taken); 0 otherwise.
char RefusedNameEnding(const std::string& path, int error);

// Those of `characters` that the disk of `folder` (a folder that is there) takes in a name, tried
// as above; empty when nothing can be made there to tell.
std::string CharactersTakenIn(const std::string& folder, const std::string& characters);

// The characters as a sentence names them: "\":\"", "\":\" and \"?\"", "\":\", \"?\" and \"*\""; a
// control character as U+0009.
std::string QuotedCharacters(const std::string& characters);

}  // namespace pictavo
