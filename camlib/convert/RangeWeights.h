#pragma once
// The weight table of the still interpolation: entry 255 s + j holds
// exp(-(j^2 / 20000 + s / 2)) (range spread 100, spatial spread 1) for the squared
// offsets s of a 5x5 window (0, 1, 2, 4, 5, 8) and differences j = 0 .. 254.
#include <cstdint>

namespace zel::camlib {

constexpr int kRangeWeightEntries = 2304;

// Fills both tables of kRangeWeightEntries entries; weightsInt holds the weights x 100,
// truncated. Entries 765 .. 767, read for diagonal differences 253 .. 255 but outside the
// listed offsets, repeat entry 764 (difference 252): such neighbours keep the least
// weight. Other unlisted entries are 0.
void buildRangeWeights(double *weights, int32_t *weightsInt);

}  // namespace zel::camlib
