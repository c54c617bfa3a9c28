#pragma once
// The sensors behind the raw camera's product identities: which colour-filter phase and
// which largest frame a camera of a given USB identity has. A camera knows its own sensor;
// the camera library finds the same facts from the instance identifier by its own rules.
#include <string_view>

namespace zel::sim {

// Colour of the top-left site of the mosaic and its neighbours.
enum class MosaicPhase { Rggb, Gbrg, Grbg, Mono };

struct SensorType {
    int deviceType = 0;  // 0..6 as the camera library numbers them
    int maxWidth = 2592;
    int maxHeight = 1944;
    MosaicPhase phase = MosaicPhase::Rggb;

    // Channel (0 red, 1 green, 2 blue) of the site in row y, column x; Mono sensors answer 1.
    int channel(int y, int x) const;
};

// Looks for the identities in the instance identifier, case-sensitively, in the order of the
// product line's table; the first hit decides. Unknown identities get the largest sensor,
// red first; the monochrome products (PID_0113, 1113, 2113, 3113) get a sensor without a
// colour filter of the same size.
SensorType sensorTypeFor(std::string_view instanceId);

}  // namespace zel::sim
