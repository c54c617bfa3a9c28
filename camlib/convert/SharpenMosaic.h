#pragma once
// sharpenMosaic: sharpens the green sites of an RGGB mosaic against their red and blue
// neighbours and applies the contrast curve, in place.
#include <cstdint>

namespace zel::camlib {

// scratch receives a copy of the mosaic (width x height bytes) that all neighbours are
// read from. Rows 2 .. height-3 are rewritten; the two rows at each edge are left alone.
// The contrast factor is used as given.
void sharpenMosaic(uint8_t *mosaic, uint8_t *scratch, int width, int height, int contrast);
void sharpenMosaicReference(uint8_t *mosaic, uint8_t *scratch, int width, int height, int contrast);
// The loop compiled for each level (x86 only).
void sharpenMosaicSse2(uint8_t *mosaic, uint8_t *scratch, int width, int height, int contrast);
void sharpenMosaicAvx2(uint8_t *mosaic, uint8_t *scratch, int width, int height, int contrast);

}  // namespace zel::camlib
