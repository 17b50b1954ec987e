// Reading a disc stream of whole 2,048-byte sectors from a pipe for the engine's Burn and the
// image writer: block by block, stoppable by a cancel event even while a read waits.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "platform/base/WinTypes.h"

namespace pictavo::burn {

enum class StreamEnd { Complete, Cancelled, ShortStream, SinkFailed };

// Bytes handed to the sink at most at a time (32 sectors).
constexpr size_t kStreamBlockBytes = 32 * 2048;

// Reads `sectors` sectors from `pipe` and gives each block (with the sectors done after it) to
// `sink`; a false from the sink ends the pump. `cancelEvent` may be null.
StreamEnd PumpSectors(HANDLE pipe, uint64_t sectors, HANDLE cancelEvent,
                      const std::function<bool(std::span<const uint8_t>, uint64_t)>& sink);

}  // namespace pictavo::burn
