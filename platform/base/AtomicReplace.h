// Replacing a file so that it is either the old file or the new one, never a mix, and stays what
// it was: a temporary file in the same folder is written, flushed to disk, closed and renamed over
// the old one, with the old file's permissions, owner and group. The project writer, the settings
// store and every other saver of the user's files go through here.
//
// The temporary file (".NAME.tmp-HOST-PID-XXXXXX") carries its writer in its name: cleaners
// remove only one whose writer, a process of this machine, is gone. No descriptor is held on it
// while it is renamed: a file system that refuses to rename an open file (a Windows share through
// FUSE) would refuse the save, and some lose the target as they refuse.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace pictavo {

struct AtomicReplaceOptions {
  mode_t newFileMode = 0666;  // for a file that was not there, before the umask
};

// What a failed replace left under the target's name, looked at after the failure.
enum class TargetAfter {
  kAsItWas,  // the old file, untouched
  kNone,     // there was none, and there is none
  kChanged,  // another file than the old one (another program saved there meanwhile)
  kLost,     // the old file is gone, and the new one could not take its name
};

struct [[nodiscard]] ReplaceResult {
  int error = 0;  // 0, or the errno value of the step that failed
  TargetAfter target = TargetAfter::kAsItWas;
  std::string keptAt;  // kLost: the temporary file that holds what was to be saved, kept
};

// Writes `bytes` over `target` (a native path that is no link). On failure the temporary file is
// removed, except when the target was lost: then it stays, the only copy of the new contents.
ReplaceResult ReplaceFileAtomically(const std::string& target, std::span<const unsigned char> bytes,
                                    const AtomicReplaceOptions& options = {});

// The name a writer of process `writer` gives its temporary file for `target`, with `letters` as
// its six random letters: what a save of that process killed half-way leaves.
std::string TemporaryNameOfWriter(const std::string& target, pid_t writer, std::string_view letters);

// Whether a failed change of permissions (chmod) of a file of one's own only says that its file
// system keeps none: FAT and some FUSE or network file systems answer ENOSYS, EPERM or ENOTSUP.
// Such a file system is no reason to fail a save.
bool PermissionsNotKept(int error);

// Whether the file at `target` is read-only to its user: no write permission for this user, or for
// the superuser (whom permissions do not stop) no write permission for anyone. False when there is
// no such file.
bool IsReadOnlyFile(const std::string& target);

// "HOST-PID-": this process, as the mark on a file it writes names it (HOST: eight letters of
// this machine's name).
std::string ThisWriterMark();
// Whether the writer a mark names is gone: a process of this machine that no longer runs. A writer
// of another machine is never taken for gone.
bool MarkedWriterGone(std::string_view mark);

// Removes the temporary files of ReplaceFileAtomically beside `target` whose writers are gone; a
// file that is being written stays. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& target);

}  // namespace pictavo
