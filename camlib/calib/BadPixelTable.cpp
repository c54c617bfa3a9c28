/*
 * Finds and repairs mosaic sites that stand out from their same-colour neighbours, which lie two
 * sites away in each direction. detect records each outlier as a sensor coordinate by adding the
 * window offsets. correct maps each entry back to a frame site by subtracting the even-aligned
 * offset and shifting for sub-sampling, then averages that site's four neighbours.
 */
#include "camlib/calib/BadPixelTable.h"

#include <cstdlib>

namespace zel::camlib {

int BadPixelTable::detect(const uint8_t *m, int width, int height, SensorWindow window, BadPixel *table, int capacity) {
    int count = 0;
    // Rows and columns 2 through size-4 keep both neighbours two sites away inside the frame; with
    // height 480 the rows run 2..476.
    for (int y = 2; y <= height - 4; ++y) {
        const uint8_t *row = m + size_t(y) * width;
        const uint8_t *up = row - 2 * size_t(width);
        const uint8_t *down = row + 2 * size_t(width);
        for (int x = 2; x <= width - 4; ++x) {
            const int v = row[x];
            const int h = (row[x - 2] + row[x + 2]) / 2;
            const int u = (up[x] + down[x]) / 2;
            // A site must miss both means by 20 or more: v=200 with h=150 and u=190 is skipped,
            // because |v-u| is 10.
            if (std::abs(v - h) < kMinDifference || std::abs(v - u) < kMinDifference) continue;
            // Detection stops once the table is full, so later sites go unrecorded.
            if (count >= capacity) return count;
            table[count++] = {uint16_t(x + window.columnOffset), uint16_t(y + window.rowOffset)};
        }
    }
    return count;
}

void BadPixelTable::correct(uint8_t *m, int width, int height, SensorWindow window, const BadPixel *table, int count) {
    const int xo = window.columnOffset, yo = window.rowOffset;
    // Frame sites start at the even site at or before the offset, which keeps the colour phase.
    const int xe = xo & ~1, ye = yo & ~1;
    // Sub-sampled frames show every second site: a shift, not a division, per entry.
    const int shift = window.subsampled ? 1 : 0;
    const int xEnd = xo + (width << shift), yEnd = yo + (height << shift);
    for (int i = 0; i < count; ++i) {
        const int x = table[i].x, y = table[i].y;
        if (x <= xo || x >= xEnd || y <= yo || y >= yEnd) continue;
        // With columnOffset 5 (so xe is 4) and sub-sampling, sensor column 13 maps to frame column
        // (13-4)>>1 = 4.
        const int c = (x - xe) >> shift, r = (y - ye) >> shift;
        if (c < 2 || r < 2 || c + 2 >= width || r + 2 >= height) continue;
        uint8_t *p = m + size_t(r) * width + c;
        const size_t w2 = 2 * size_t(width);
        p[0] = uint8_t((p[-w2] + p[w2] + p[-2] + p[2]) / 4);
    }
}

}  // namespace zel::camlib
