// The system's own words for a platform error code, as a user reads them.
#pragma once

#include <string>

#include "platform/base/WinTypes.h"

// A disk that is read-only (EROFS), for the writers that say it as such (the settings):
// ErrorFromErrno keeps mapping EROFS to ERROR_ACCESS_DENIED, which its callers test for.
#define ERROR_WRITE_PROTECT 19L

namespace pictavo {

// "No space left on device", "Permission denied" ...; "error N" for a code with no such words.
std::string SystemErrorText(DWORD error);

}  // namespace pictavo
