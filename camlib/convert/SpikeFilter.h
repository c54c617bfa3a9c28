#pragma once
// The spike pre-pass: removes single bright sites from the mosaic, in place, before the
// mirrored and upside-down RGGB conversions and every 24-bit GRBG conversion.
#include <cstdint>

namespace zel::camlib {

// For mosaic rows 2 .. height-7, top to bottom: a site more than 33 levels brighter than
// both same-colour sites two rows above (already cleaned) and below takes the value of
// the one above. Even and odd columns use the same test.
void removeSpikes(uint8_t *mosaic, int width, int height);
void removeSpikesReference(uint8_t *mosaic, int width, int height);
// The loop compiled for each level (x86 only).
void removeSpikesSse2(uint8_t *mosaic, int width, int height);
void removeSpikesAvx2(uint8_t *mosaic, int width, int height);

}  // namespace zel::camlib
