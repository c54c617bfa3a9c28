#pragma once
// The window a raw sensor reads out: size, first column and row on the sensor, and 2:1
// sub-sampling, with the mapping from frame sites to sensor sites.
#include <cstdint>

#include "platform/sim/SensorCatalog.h"

namespace zel::sim {

struct SensorGeometry {
    int width = 0, height = 0;            // frame sites
    int columnOffset = 0, rowOffset = 0;  // first sensor column and row, even
    bool subsampled = false;

    // The sensor windows start on even sites so that every frame keeps the sensor's mosaic
    // phase; offsets past the sensor are held at its edge.
    static SensorGeometry of(const SensorType &sensor, uint32_t width, uint32_t height, uint32_t columnOffset,
                             uint32_t rowOffset, bool subsampled);

    // Sensor column of frame column c (and likewise rows). Sub-sampling keeps every other
    // site of each colour: sensor offsets 0, 3, 4, 7, 8, ..., so frame site c lies at sensor
    // offset 2c or 2c + 1 and the frame keeps the mosaic phase. Sites past the sensor's edge
    // repeat its last site of the same colour.
    static int sensorSite(int frameSite, int offset, bool subsampled, int sensorSize);
    // Frame site of a sensor site, or -1 when the window does not read it.
    static int frameSite(int sensorSite, int offset, bool subsampled, int frameSize);

    friend bool operator==(const SensorGeometry &, const SensorGeometry &) = default;
};

}  // namespace zel::sim
