// The user's private folders in folders other accounts share (the system's temporary folder, a
// temporary base outside the home): the one way the program makes or takes such a folder. One is
// used only when it is a real folder (never a link) of the user's that no one else may write in,
// inside folders no one else can move it out of; where another account took the name first, the
// program makes a folder of its own instead and says why. Files written in such a folder are
// still opened without following a link (O_NOFOLLOW), the owner checked.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace pictavo::kernel {

// What keeps a folder from being one of the user's private folders.
enum class FolderFault {
  kNone,          // a real folder of the user's that no one else may write in
  kLink,          // a link, wherever it points
  kNotFolder,     // a file, a pipe, a socket ...
  kOtherOwner,    // another account's
  kOpenToOthers,  // the user's, but the group or others may write in it
  kUnusable,      // could not be made or looked at; errno says why
};

// Who besides its owner may write in a folder that is still the user's.
enum class Sharing {
  kNoOne,     // the names the program picks itself in shared folders
  kOwnGroup,  // a folder the user chose and shares with the own group on purpose
};

// Judges a folder from what lstat says of it, for the account `user`.
[[nodiscard]] FolderFault FaultOf(const struct stat& st, uid_t user, Sharing sharing = Sharing::kNoOne);

// Whether a folder (as stat says of it) may hold the user's private folders: the user's or the
// system's, and sticky where others may write in it (as /tmp), so that no one else can move or
// replace an entry of the user's there.
[[nodiscard]] bool MayHoldPrivateFolders(const struct stat& st, uid_t user);

// Whether `folder` and every folder above it may hold the user's private folders.
[[nodiscard]] bool SafeToHoldPrivateFolders(const std::string& folder);

// The fault in words, to follow the folder's name: "is a link", "belongs to another account" ...
// (kUnusable: the system's words for errno).
[[nodiscard]] std::string FaultWords(FolderFault fault, int error = 0);

// Makes `path` with mode 0700 (its parent must be there) or takes the folder there when it is one
// of the user's private folders; the fault otherwise, errno set for kUnusable. The folder above it
// is not judged here.
[[nodiscard]] FolderFault MakePrivateFolder(const std::string& path, Sharing sharing = Sharing::kNoOne);

struct PrivatePlace {
  std::string path;  // empty when no folder could be had
  std::string note;  // why `path` is not the folder asked for, or why there is none; empty when it is
};

// The user's private folder `name` in the shared folder `parent`: `parent/name` when it is, or can
// be made, the user's alone; else (another account took the name first, it is a link ...) the
// first of `name.2` .. `name.16` that is, so that every copy of the program lands in the same one;
// else a folder made with mkdtemp, one per name for the process and removed at its exit (see
// MadeFolders.h). None when `parent` may not hold private folders or nothing
// could be made there; the note names the folder and why.
[[nodiscard]] PrivatePlace PrivateFolderIn(const std::string& parent, const std::string& name);

// The system's temporary folder as a place for private folders: TMPDIR where it may hold them,
// else /tmp. No trailing separator.
[[nodiscard]] std::string SharedTempFolder();

}  // namespace pictavo::kernel
