#pragma once
// Detection and repair of sensor sites that stand out from their same-colour neighbours.
// Entries are sensor coordinates: frame coordinates plus the window offsets in effect when
// the frame was taken.
#include <cstdint>

namespace zel::camlib {

struct BadPixel {
    uint16_t x, y;
};

// Where a frame lies on the sensor, for matching table entries to frame sites.
struct SensorWindow {
    int columnOffset = 0;
    int rowOffset = 0;
    // The frame shows every second site in both directions (a half-size read-out).
    bool subsampled = false;
};

class BadPixelTable {
public:
    static constexpr int kMinDifference = 20;

    // Fills table (capacity entries at most) with the sites of the W x H mosaic that differ by
    // 20 or more from both their horizontal and their vertical same-colour neighbour pairs.
    // Returns the entry count.
    static int detect(const uint8_t *mosaic, int width, int height, SensorWindow window, BadPixel *table, int capacity);

    // Replaces each listed site inside the frame by the mean of its four same-colour
    // neighbours; sites whose neighbours fall outside the frame stay as they are.
    static void correct(uint8_t *mosaic, int width, int height, SensorWindow window, const BadPixel *table, int count);
};

}  // namespace zel::camlib
