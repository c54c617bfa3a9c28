#pragma once
// The grey members of the conversion family (toBw24, toGray): one grey value per pixel,
// written into all three bytes (24-bit) or one byte (8-bit).
#include <cstdint>

#include "camlib/convert/CellInterpolation.h"

namespace zel::camlib {

// grey is LumaGrey (contrast-curved components of the class's interpolation) or TenthGrey
// (raw RGGB samples). The rows and columns the cells leave unfilled repeat their
// neighbours: the top memory row the row below it, the last (mirrored: first) pixel
// pair of each row the pair beside it.
void convertGrey(MosaicPhase phase, Orientation orientation, CellOutput grey, const uint8_t *mosaic, uint8_t *picture,
                 int width, int height, int contrast, int bytesPerPixel);

}  // namespace zel::camlib
