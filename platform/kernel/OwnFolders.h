// The folders the program makes for the user (an output folder typed, the videos folder, the
// settings and cache folders): no other account may write in them, whatever the umask.
#pragma once

#include <string>
#include <system_error>

namespace pictavo::kernel {

// Makes `path` and every missing folder above it, each 0755 at most (a umask of 000 would give
// 0777, which the program then refuses to write into). True when `path` is a folder afterwards;
// else `error` says why (a folder above that cannot be looked at, a file in the way ...).
[[nodiscard]] bool MakeUserFolders(const std::string& path, std::error_code& error);

}  // namespace pictavo::kernel
