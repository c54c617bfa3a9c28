#pragma once
// The smoothing every still grab gets: a 3x3 Gaussian of each colour plane, in place.
#include <cstdint>

namespace zel::camlib {

// Rows 1 .. height-3 and columns 1 .. width-2 are smoothed; the rest keeps its values.
// Allocates its temporary planes (or rows) per call.
void stillSmooth(uint8_t *picture, int width, int height);
void stillSmoothReference(uint8_t *picture, int width, int height);

}  // namespace zel::camlib
