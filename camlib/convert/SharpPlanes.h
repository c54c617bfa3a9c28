#pragma once
// The work planes of the Sharp chain, owned by the camera and allocated once for its
// largest frame: four byte planes and eight 16-bit planes of (maxHeight + 2) x maxWidth
// values each. The chain uses them as scratch and allocates nothing.
#include <array>
#include <cstdint>

namespace zel::camlib {

struct SharpPlanes {
    std::array<uint8_t *, 4> bytes{};
    std::array<int16_t *, 8> words{};
};

}  // namespace zel::camlib
