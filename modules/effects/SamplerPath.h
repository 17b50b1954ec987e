// Which of the row sampler's paths run: the widest this processor has, or a narrower one that a
// test asks for, so that every path is checked on one machine. Not a setting for users: every
// path gives the same bytes.
#pragma once

namespace pictavo::effects {

enum class SamplerPath { kPlain, kSse2, kAvx2, kAvx512 };

// The widest path this processor has.
SamplerPath MachineSamplerPath();

// The widest path the sampler takes from now on, at most the machine's; returns the one before.
SamplerPath LimitSamplerPath(SamplerPath widest);

}  // namespace pictavo::effects
