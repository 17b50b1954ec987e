// Reading a whole file the program owns (its XML data, settings), with the fault seam of the
// file steps (platform/base/FileFaults.h) so that tests can make the read fail.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/WinTypes.h"

namespace pictavo {

// Reads the whole file at `path` (as CreateFile finds it) into `bytes`; ERROR_SUCCESS, or the
// error of the open or the read, with `bytes` left empty. Only a plain file is read, never through
// a link in its last component, and of at most kPlainFileLimit bytes: a folder, a link, a named
// pipe or a device gives ERROR_ACCESS_DENIED, a larger file ERROR_NOT_ENOUGH_MEMORY.
[[nodiscard]] DWORD ReadFileBytes(std::string_view path, std::string& bytes);

}  // namespace pictavo
