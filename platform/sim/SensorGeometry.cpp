#include "platform/sim/SensorGeometry.h"

#include <algorithm>

namespace zel::sim {

SensorGeometry SensorGeometry::of(const SensorType &sensor, uint32_t width, uint32_t height, uint32_t columnOffset,
                                  uint32_t rowOffset, bool subsampled) {
    SensorGeometry g;
    g.width = static_cast<int>(width);
    g.height = static_cast<int>(height);
    g.columnOffset = static_cast<int>(std::min<uint32_t>(columnOffset, uint32_t(sensor.maxWidth - 2))) & ~1;
    g.rowOffset = static_cast<int>(std::min<uint32_t>(rowOffset, uint32_t(sensor.maxHeight - 2))) & ~1;
    // The sensor sub-samples only a window that fits in half of it, as the camera library's
    // bad-pixel mapping assumes; a larger window is read site by site.
    g.subsampled = subsampled && sensor.maxWidth / 2 >= int(width) && sensor.maxWidth / 2 >= int(height);
    return g;
}

int SensorGeometry::sensorSite(int frameSite, int offset, bool subsampled, int sensorSize) {
    const int site = offset + (subsampled ? 2 * frameSite + (frameSite & 1) : frameSite);
    return site < sensorSize ? site : sensorSize - 2 + (site & 1);
}

int SensorGeometry::frameSite(int sensorSite, int offset, bool subsampled, int frameSize) {
    const int d = sensorSite - offset;
    if (d < 0) return -1;
    int c = d;
    if (subsampled) {
        c = d / 2;
        if (2 * c + (c & 1) != d) return -1;
    }
    return c < frameSize ? c : -1;
}

}  // namespace zel::sim
