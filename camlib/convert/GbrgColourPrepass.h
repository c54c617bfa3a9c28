#pragma once
// The colour pre-pass of GBRG sensors: averages the two greens of each cell, pulls red
// and blue towards a colour-corrected balance and applies the contrast curve, in place.
// It carries all of the contrast of the GBRG 24-bit conversions.
#include <cstdint>

namespace zel::camlib {

// Cell rows 0 .. height/2 - 2; the contrast factor is used as given.
void gbrgColourPrepass(uint8_t *mosaic, int width, int height, int contrast);
void gbrgColourPrepassReference(uint8_t *mosaic, int width, int height, int contrast);
// The loop compiled for each level (x86 only).
void gbrgColourPrepassSse2(uint8_t *mosaic, int width, int height, int contrast);
void gbrgColourPrepassAvx2(uint8_t *mosaic, int width, int height, int contrast);

}  // namespace zel::camlib
