#pragma once
// rotateMosaic: turns a raw mosaic by 90 degrees for flip modes 4 (clockwise) and 5
// (anticlockwise), keeping the red-first phase by a one-pixel shift.
#include <cstdint>

namespace zel::camlib {

// destination receives height columns and width rows; width and height are swapped on
// return. The one destination column (flip 4: column 0) or row (flip 5: row 0) that has
// no source repeats the same-colour column or row two further in. Other flip modes leave
// everything unchanged.
void rotateMosaic(int &width, int &height, uint8_t *destination, const uint8_t *source, int flip);
void rotateMosaicReference(int &width, int &height, uint8_t *destination, const uint8_t *source, int flip);
// The pixel mapping of flip 4 or 5 from a w x h mosaic in cache-sized tiles, without the
// edge fill (x86 only).
void turnMosaicSse2(int w, int h, uint8_t *destination, const uint8_t *source, int flip);

}  // namespace zel::camlib
