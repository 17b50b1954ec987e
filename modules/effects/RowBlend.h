// Row blends for the built-in transitions: the same bytes as BlendBytes and BlendBytesVarying
// (TransitionKernel.h, which plug-ins compile themselves), 32 bytes a step where the processor
// has AVX2.
#pragma once

#include <cstdint>

namespace pictavo::effects {

// out = a blended towards b by one alpha (0..256) for every byte. out may be a or b.
void BlendRow(const uint8_t* a, const uint8_t* b, uint8_t* out, int bytes, int alpha);

// out = a blended towards b with an alpha (0..256) of its own for every byte. out may be a or b.
void BlendRowVarying(const uint8_t* a, const uint8_t* b, uint8_t* out, const uint16_t* alpha, int bytes);

}  // namespace pictavo::effects
