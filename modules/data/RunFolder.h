// A run folder (this run's temporary folder below the temporary base) belongs to the process
// that made it for as long as that process lives: its marker file stays locked by the owner, and
// the lock goes with the process, however it ends. Another copy of the program, or the disc
// program beside it, clears only folders whose owner is gone.
#pragma once

#include <string>
#include <string_view>

namespace pictavo::data {

// The file that marks a folder as one of the program's run folders.
inline constexpr const char* kRunFolderMarker = ".pictavo-run";

// What a marker says of the machine that made it: this machine's id, host name and boot
// ("machine ID\nhost NAME\nboot ID\n"). A lock does not cross two mounts of one network share, so
// a folder another machine marked is never taken for one whose owner is gone.
std::string ThisMachineMark();
// What this run's marker says: the machine, then this process ("process PID\n"). A living process
// of this machine named there holds its folder even while its lock is not yet, or no longer, taken
// (the marker is put in place closed, and closed before its folder is removed).
std::string ThisRunMark();
// Whether a marker's text names a machine other than this one. A marker that names none (one of
// an older run) is judged by its lock alone.
bool MarkNamesAnotherMachine(std::string_view text);
// The first bytes of the marker file `marker` (no link followed); "" when it cannot be read.
std::string ReadMarker(const std::string& marker);

// A run folder's name: twelve digits (the local time the run made it, "yymmddhhmmss").
bool IsRunFolderName(std::string_view name);

// Marks `folder` as this process's run folder and holds it until the process ends or the folder
// is removed here. A folder this process holds already stays held; false when the folder is
// held by another live process, is not named as a run folder (the Temp folder that holds them
// is never one) or the marker can't be written.
[[nodiscard]] bool ClaimRunFolder(const std::string& folder);

enum class RunFolderOwner {
  kNotMarked,    // no marker: not a folder of the program's
  kThisProcess,  // held by this process
  kOtherCopy,    // held by another live process, or marked by another machine
  kNoOne,        // marked, but its owner has ended
};
RunFolderOwner OwnerOfRunFolder(const std::string& folder);

// Removes a marked folder that no other live process holds (this process's own included, which
// it stops holding). False, the folder left, when it is unmarked, held, marked by another
// machine or can't be removed.
bool RemoveRunFolderUnlessHeld(const std::string& folder);

// Removes every run folder this process holds, wherever it is (a run that changed its temporary
// base holds one in each); for the end of the run.
void RemoveHeldRunFolders();

// The folder this account's temporary folders and log go in, for the temporary base `base`. Below
// the user's home: the base itself when it is missing (it is made the user's) or the user's, else a
// folder of the account's name in it. Elsewhere (the system's temporary folder, a shared disk):
// the base when it is, or is made (mode 0700), a real folder of the user's that no other account
// may write in (the user's own group may, where the user shares it on purpose), in folders no one
// else can move it out of; else the account's folder in a base that
// keeps entries to their owners (as /tmp); else a private folder of the program's own making in
// the system's temporary folder, the same for every copy ("Talvane Pictavo-<uid>", or a numbered
// sibling where another account took that name), `note` then saying which folder was refused and
// why. Never a link, nor a folder another account made.
[[nodiscard]] std::string AccountFolderIn(const std::string& base, std::string* note = nullptr);

// 0 when files can be made in the folder `base` (made when missing), else the errno value that
// says why not.
[[nodiscard]] int TemporaryBaseError(const std::string& base);

// Makes a folder of the program's own (missing parents as well) the user's alone: made with mode
// 0700; one of the user's that is there already keeps its mode. False when it is not a real folder
// of the user's afterwards (a link, another account's folder).
bool MakeProgramFolderPrivate(const std::string& folder);

}  // namespace pictavo::data
