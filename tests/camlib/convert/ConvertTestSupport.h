#pragma once
// Shared helpers of the conversion tests: mosaics, picture buffers and a scoped choice of
// the fast or the plain paths.
#include <cstdint>
#include <random>
#include <vector>

#include "camlib/convert/MosaicPhase.h"
#include "camlib/convert/RangeWeights.h"
#include "camlib/convert/SharpPlanes.h"
#include "platform/sys/SimdDispatch.h"

namespace zel::camlib::test {

inline std::vector<uint8_t> randomBytes(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (auto &b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

// A mosaic whose sites hold the given red, green and blue values in the class's phase.
inline std::vector<uint8_t> colourMosaic(MosaicPhase phase, int width, int height, uint8_t red, uint8_t green,
                                         uint8_t blue) {
    std::vector<uint8_t> m(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int site = 2 * (y & 1) + (x & 1);  // 0 even/even, 1 even/odd, 2 odd/even, 3 odd/odd
            static constexpr char kColours[3][5] = {"rggb", "gbrg", "grbg"};
            const char colour = kColours[static_cast<int>(phase)][site];
            m[static_cast<size_t>(y) * width + x] = colour == 'r' ? red : colour == 'g' ? green : blue;
        }
    return m;
}

// A picture buffer as the device allocates it: room for 3 x (height + 2) x width bytes.
inline std::vector<uint8_t> pictureBuffer(int width, int height, uint8_t fill = 0) {
    return std::vector<uint8_t>(3 * static_cast<size_t>(height + 2) * width, fill);
}

// Work planes of the Sharp chain for frames up to width x height, as a camera owns them.
struct OwnedSharpPlanes {
    OwnedSharpPlanes(int width, int height)
        : bytes(4 * static_cast<size_t>(height + 2) * width), words(8 * static_cast<size_t>(height + 2) * width) {
        const size_t plane = static_cast<size_t>(height + 2) * width;
        for (int i = 0; i < 4; ++i) view.bytes[i] = bytes.data() + i * plane;
        for (int i = 0; i < 8; ++i) view.words[i] = words.data() + i * plane;
    }
    std::vector<uint8_t> bytes;
    std::vector<int16_t> words;
    SharpPlanes view;
};

struct RangeTables {
    RangeTables() { buildRangeWeights(weights.data(), weightsInt.data()); }
    std::vector<double> weights = std::vector<double>(kRangeWeightEntries);
    std::vector<int32_t> weightsInt = std::vector<int32_t>(kRangeWeightEntries);
};

}  // namespace zel::camlib::test
