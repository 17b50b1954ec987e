// The folders PrivateFolderIn makes with mkdtemp when every fixed name is taken: one per name for
// the process, held (a shared lock on the folder) while it runs and removed at its exit; the ones
// a process left that ended without its exit (killed, crashed) are swept by the next start.
#pragma once

#include <string>

namespace pictavo::kernel {

// The folder this process made for `parent/name` before and still holds, or empty.
[[nodiscard]] std::string HeldMadeFolder(const std::string& parent, const std::string& name);

// Holds `path`, just made for `parent/name`, until the exit, which removes it.
void HoldMadeFolder(const std::string& parent, const std::string& name, const std::string& path);

// Removes the made folders for `parent/name` ("name.XXXXXX") that are the user's and that no
// running process holds. Once per name and process.
void SweepMadeFolders(const std::string& parent, const std::string& name);

}  // namespace pictavo::kernel
