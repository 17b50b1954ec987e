// Reading a whole file the program owns (its XML data, settings), with the fault seam of the
// file steps (platform/base/FileFaults.h) so that tests can make the read fail.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/WinTypes.h"

namespace pictavo {

// Reads the whole file at `path` (as CreateFile finds it) into `bytes`; ERROR_SUCCESS, or the
// error of the open or the read (a folder gives ERROR_ACCESS_DENIED), with `bytes` left empty.
[[nodiscard]] DWORD ReadFileBytes(std::string_view path, std::string& bytes);

}  // namespace pictavo
