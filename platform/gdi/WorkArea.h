// Where the work area (SPI_GETWORKAREA: the primary monitor's, less its panels) comes from.
#pragma once

#include <functional>

#include "platform/base/WinTypes.h"

namespace pictavo::gdi {

// Set by the windowing layer, which asks the display; the whole desktop until one is set.
void SetWorkAreaProvider(std::function<RECT()> provider);

}  // namespace pictavo::gdi
