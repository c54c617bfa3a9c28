#pragma once
// The cell interpolation shared by every member of the conversion family: each 2x2 cell
// of the mosaic (with the row and column that follow it) gives four output pixels whose
// blue, green and red come from fixed sample positions of the class's mosaic phase.
#include <cstdint>

#include "camlib/convert/MosaicPhase.h"

namespace zel::camlib {

enum class CellOutput {
    Rgb,        // blue, green, red through the contrast curve
    LumaGrey,   // (306 R + 601 G + 117 B) >> 10 of the contrast-curved components
    TenthGrey,  // (3 (R + G1 + G2) + B) / 10 of the raw RGGB samples, no contrast
};

// Converts cell rows 0 .. height/2 - 2 into the bottom-up picture (rows of width x
// bytesPerPixel bytes; bytesPerPixel is 3, or 1 for an 8-bit grey picture). Output pixel
// (y, x) lands at memory row height-2-y (upright, mirrored) or y (upside down, turned),
// column x or width-1-x (mirrored, turned). The converters' contrast factor is used
// (29 reads as 30); 16 applies no contrast. Afterwards the row next to the filled block on
// the side of memory row 0 (upright, mirrored: row 0) or above it (row height-2) repeats
// its neighbour. width and height are even, height >= 4; the mosaic holds height rows.
void interpolateCells(MosaicPhase phase, Orientation orientation, CellOutput output, const uint8_t *mosaic,
                      uint8_t *picture, int width, int height, int contrast, int bytesPerPixel);

// The plain per-pixel form the fast paths are checked against.
void interpolateCellsReference(MosaicPhase phase, Orientation orientation, CellOutput output, const uint8_t *mosaic,
                               uint8_t *picture, int width, int height, int contrast, int bytesPerPixel);
// Sixteen pixels of one row, or (AVX2) 32 pixels of both rows of a cell row, at a time
// (x86 only).
void interpolateCellsSsse3(MosaicPhase phase, Orientation orientation, CellOutput output, const uint8_t *mosaic,
                           uint8_t *picture, int width, int height, int contrast, int bytesPerPixel);
void interpolateCellsAvx2(MosaicPhase phase, Orientation orientation, CellOutput output, const uint8_t *mosaic,
                          uint8_t *picture, int width, int height, int contrast, int bytesPerPixel);

}  // namespace zel::camlib
