#pragma once
// The smoothing every still grab gets: a 3x3 Gaussian of each colour plane, in place.
#include <cstdint>

namespace zel::camlib {

// Rows 1 .. height-3 and columns 1 .. width-2 are smoothed; the rest keeps its values.
// Allocates its temporary planes (or rows) per call.
void stillSmooth(uint8_t *picture, int width, int height);
void stillSmoothReference(uint8_t *picture, int width, int height);
// In place down the rows, each row smoothed by the level's kernel (x86 only).
void stillSmoothSsse3(uint8_t *picture, int width, int height);
void stillSmoothAvx2(uint8_t *picture, int width, int height);
// Smooths one interleaved row (columns 1 .. width-2) from copies of the rows around it.
void smoothRowSsse3(const uint8_t *above, const uint8_t *row, const uint8_t *below, uint8_t *out, int width);
void smoothRowAvx2(const uint8_t *above, const uint8_t *row, const uint8_t *below, uint8_t *out, int width);

}  // namespace zel::camlib
