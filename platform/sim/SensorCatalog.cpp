/*
 * Maps a camera's instance identifier to a SensorType by substring search over two constant
 * tables, and tells which colour a mosaic site carries. The colour identities are tried first, in
 * table order, then the monochrome ones, and a miss yields a default SensorType. channel picks a
 * row of a layout table by phase and an entry by the parity of row and column.
 */
#include "platform/sim/SensorCatalog.h"

namespace zel::sim {

namespace {
struct Identity {
    const char *text;
    SensorType sensor;
};
constexpr Identity identities[] = {
    {"VID_0100&PID_0010", {1, 1280, 1024, MosaicPhase::Rggb}},
    {"VID_0300&PID_0030", {2, 2048, 1536, MosaicPhase::Rggb}},
    {"VID_1578&PID_0076", {2, 2048, 1536, MosaicPhase::Rggb}},
    {"VID_FEA7&PID_0013", {3, 1280, 1024, MosaicPhase::Rggb}},
    {"VID_FEA7&PID_1013", {3, 1280, 1024, MosaicPhase::Rggb}},
    {"VID_FEA7&PID_2013", {3, 1280, 1024, MosaicPhase::Rggb}},
    {"VID_FEA7&PID_3013", {3, 1280, 1024, MosaicPhase::Rggb}},
    {"VID_FEA7&PID_0020", {4, 1600, 1200, MosaicPhase::Gbrg}},
    {"VID_FEA7&PID_0030", {5, 2048, 1536, MosaicPhase::Rggb}},
    {"VID_FEA7&PID_1030", {5, 2048, 1536, MosaicPhase::Rggb}},
    {"VID_FEA7&PID_2030", {5, 2048, 1536, MosaicPhase::Rggb}},
    {"VID_FEA7&PID_3030", {5, 2048, 1536, MosaicPhase::Rggb}},
    {"VID_FEA7&PID_0031", {5, 2048, 1536, MosaicPhase::Rggb}},
    {"VID_FEA7&PID_0050", {6, 2592, 1944, MosaicPhase::Grbg}},
    {"VID_FEA7&PID_1301", {3, 1280, 1024, MosaicPhase::Rggb}},
};
constexpr const char *monochrome[] = {"VID_FEA7&PID_0113", "VID_FEA7&PID_1113", "VID_FEA7&PID_2113",
                                      "VID_FEA7&PID_3113"};
}  // namespace

int SensorType::channel(int y, int x) const {
    // Sites in the order (even row, even column), (even, odd), (odd, even), (odd, odd).
    static constexpr int layouts[4][4] = {{0, 1, 1, 2}, {1, 2, 0, 1}, {1, 0, 2, 1}, {1, 1, 1, 1}};
    // The index is row parity times 2 plus column parity. For Gbrg at y = 3, x = 4 the index is 2,
    // and layouts[1][2] is 0, red. Every Mono entry is 1.
    return layouts[static_cast<int>(phase)][(y & 1) * 2 + (x & 1)];
}

SensorType sensorTypeFor(std::string_view instanceId) {
    for (const Identity &id : identities)
        if (instanceId.find(id.text) != std::string_view::npos) return id.sensor;
    for (const char *text : monochrome)
        if (instanceId.find(text) != std::string_view::npos) return {0, 2592, 1944, MosaicPhase::Mono};
    // No hit gives SensorType's defaults: device type 0, 2592 x 1944, Rggb.
    return {};
}

}  // namespace zel::sim
