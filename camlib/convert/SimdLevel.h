#pragma once
// Which instruction set the fast paths use, chosen once at run time from the processor.
// ZEL_SCALAR=1 in the environment forces the plain reference paths everywhere.

namespace zel::camlib {

enum class SimdLevel { Scalar = 0, Ssse3 = 1, Avx2 = 2 };

// The level in use.
SimdLevel simdLevel();
// The best level this processor supports (ignores ZEL_SCALAR).
SimdLevel supportedSimdLevel();
// Sets the level in use, capped at the supported one (tests and benchmarks compare levels).
void setSimdLevel(SimdLevel level);

}  // namespace zel::camlib
