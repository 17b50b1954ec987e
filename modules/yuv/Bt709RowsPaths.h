// The BT.709 rows' vector paths one by one, so that tests check every path this processor can
// take against the plain arithmetic, not only the widest. The program calls Bt709RowPair.
#pragma once

#include <cstdint>

namespace pictavo::yuv {

// Narrowest first; each path hands the pixels past its last whole step to the next narrower.
enum class Bt709Path { kPlain, kSsse3, kAvx2, kAvx512 };

// The widest path this processor has: the one Bt709RowPair takes.
Bt709Path Bt709WidestPath();

// Bt709RowPair on `path`, or on the widest this processor has when `path` is wider.
void Bt709RowPairOn(Bt709Path path, const uint8_t* above, const uint8_t* below, uint8_t* yAbove,
                    uint8_t* yBelow, uint8_t* u, uint8_t* v, int width);

}  // namespace pictavo::yuv
