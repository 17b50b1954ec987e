// Replacing a file so that it is either the old file or the new one, never a mix, and stays what
// it was: a temporary file in the same folder is written, flushed to disk and renamed over the old
// one, with the old file's permissions, owner and group. The project writer, the settings store and
// every other saver of the user's files go through here.
//
// While it is written, the temporary file (".NAME.tmp-XXXXXX") is locked by its writer
// (flock); one that nobody holds was left by a writer that is gone, and RemoveStaleTemporaries
// takes it away.
#pragma once

#include <span>
#include <string>

#include <sys/types.h>

namespace pictavo {

struct AtomicReplaceOptions {
  mode_t newFileMode = 0666;  // for a file that was not there, before the umask
};

// Writes `bytes` over `target` (a native path that is no link). Returns 0, or the errno value of
// the step that failed; the old file is then untouched and the temporary file removed.
[[nodiscard]] int ReplaceFileAtomically(const std::string& target, std::span<const unsigned char> bytes,
                                        const AtomicReplaceOptions& options = {});

// Whether a failed change of permissions (chmod) of a file of one's own only says that its file
// system keeps none: FAT and some FUSE or network file systems answer ENOSYS, EPERM or ENOTSUP.
// Such a file system is no reason to fail a save.
bool PermissionsNotKept(int error);

// Whether the file at `target` is read-only to its user: no write permission for this user, or for
// the superuser (whom permissions do not stop) no write permission for anyone. False when there is
// no such file.
bool IsReadOnlyFile(const std::string& target);

// Removes the temporary files of ReplaceFileAtomically beside `target` whose writers are gone; a
// file that is being written stays. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& target);

}  // namespace pictavo
