#pragma once
// The pieces the cell interpolation's level files share: the sample positions of an output
// pixel and the row converters of each level.
#include <cstdint>

#include "camlib/convert/CellInterpolation.h"

namespace zel::camlib {

// A sample position relative to the cell's top-left site (row y, column x).
struct Tap {
    int dy, dx;
};
struct PixelTaps {
    Tap blue, greenA, greenB, red;
};

// Converts pixels from .. width-1 of one output row pixel by pixel; y is the top row of
// its cells. The levels finish their rows with it.
void convertPixels(const PixelTaps (&rowTaps)[2], const uint8_t *mosaic, int width, int y, int from, CellOutput output,
                   int c, uint8_t *dstRow, int bpp, bool mirror);

// The same sixteen pixels at a time (x86 only).
void convertRowSsse3(const PixelTaps (&rowTaps)[2], const uint8_t *mosaic, int width, int y, int from,
                     CellOutput output, int c, uint8_t *dstRow, int bpp, bool mirror);

// Both output rows of the cell row at y, 32 pixels at a time; one converter per output
// and mirroring (x86 only).
using CellRowConverter = void (*)(const PixelTaps (&taps)[2][2], const uint8_t *mosaic, int width, int y, int c,
                                  uint8_t *top, uint8_t *bottom, int bpp);
CellRowConverter cellRowConverterAvx2(CellOutput output, bool mirror);

}  // namespace zel::camlib
