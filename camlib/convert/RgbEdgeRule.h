#pragma once
// The edge rule of the 24-bit conversions: the top memory row repeats the one below it,
// then in every row the pixel pair whose samples ran past the mosaic row end takes the
// colours of the pair beside it (flip 1: pixels 2, 3 onto 0, 1; flip 3: the last pair and
// pixels 3..5 onto 0..2; other flips: the last pair).
#include <cstdint>

namespace zel::camlib {

void applyRgbEdgeRule(uint8_t *picture, int width, int height, int flip);

}  // namespace zel::camlib
