/*
 * Runs the cell interpolation for grey output, then repeats neighbours into the row and columns it
 * leaves unfilled.
 */
#include "camlib/convert/GreyConversion.h"

#include <cstddef>
#include <cstring>

namespace zel::camlib {

void convertGrey(MosaicPhase phase, Orientation orientation, CellOutput grey, const uint8_t *mosaic, uint8_t *picture,
                 int width, int height, int contrast, int bytesPerPixel) {
    interpolateCells(phase, orientation, grey, mosaic, picture, width, height, contrast, bytesPerPixel);
    const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    const size_t pair = 2 * static_cast<size_t>(bytesPerPixel);
    const bool mirror = orientation == Orientation::Mirrored || orientation == Orientation::Turned;
    // Every row but the top memory row, which the last copy fills from row height-2. At 3 bytes
    // per pixel the pair is 6 bytes, so mirrored rows copy bytes 6..11 onto 0..5.
    for (int y = 0; y <= height - 2; ++y) {
        uint8_t *row = picture + y * rowBytes;
        if (mirror) std::memcpy(row, row + pair, pair);
        else std::memcpy(row + rowBytes - pair, row + rowBytes - 2 * pair, pair);
    }
    std::memcpy(picture + (height - 1) * rowBytes, picture + (height - 2) * rowBytes, rowBytes);
}

}  // namespace zel::camlib
