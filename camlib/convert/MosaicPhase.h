#pragma once
// Which colour the top-left site of a sensor's mosaic carries, and how a conversion
// orients the picture it writes.

namespace zel::camlib {

// RGGB sensors (the base camera), GBRG sensors (device type 4), GRBG sensors (type 6).
enum class MosaicPhase { Rggb, Gbrg, Grbg };

// Placement of the cell-interpolated pixels in the bottom-up picture.
enum class Orientation { Upright, Mirrored, UpsideDown, Turned };

}  // namespace zel::camlib
