// The system's own words for a platform error code, as a user reads them.
#pragma once

#include <string>

#include "platform/base/WinTypes.h"

namespace pictavo {

// "No space left on device", "Permission denied" ...; "error N" for a code with no such words.
std::string SystemErrorText(DWORD error);

}  // namespace pictavo
