// Outputs the program reports as made (videos, disc images, web albums, audio tracks) are on the
// disk before it says so: their data flushed, their final name given, and the folder that holds
// the name flushed, so that a power cut or a pulled cable right after the success message finds
// the whole output under its name. A file system that cannot flush a folder (EINVAL) is no reason
// to fail; one that reports a failed flush is.
#pragma once

#include <string>

namespace pictavo {

// Flushes the data of the file at `path`. 0, or the errno value of the step that failed.
[[nodiscard]] int FlushFileToDisk(const std::string& path);

// Flushes the folder's entries (new names, renames, removals).
[[nodiscard]] int FlushFolderToDisk(const std::string& folder);

// Flushes every file and folder below `folder`, the folder itself and the folder that holds it.
[[nodiscard]] int FlushTreeToDisk(const std::string& folder);

// Puts a finished output in place: flushes `partial`, renames it to `target` (over a file of that
// name, or, when `replace` is false, failing with EEXIST when there is one) and flushes the
// target's folder. 0, or the errno value of the step that failed; `partial` is then left as it is.
[[nodiscard]] int PutOutputInPlace(const std::string& partial, const std::string& target,
                                   bool replace = true);

// The same for a finished folder: everything below `partial` flushed, renamed to `target` (which
// must not exist, or be an empty folder) and the folder that holds it flushed.
[[nodiscard]] int PutFolderInPlace(const std::string& partial, const std::string& target);

}  // namespace pictavo
