#include "platform/sim/NoiseTable.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace zel::sim {

namespace {
uint32_t mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
}  // namespace

NoiseTable::NoiseTable(double sigma, uint32_t seed, int rowLength)
    : values_(offsets + static_cast<size_t>(std::max(rowLength, 0)) + 16, 0), seed_(seed), silent_(sigma <= 0) {
    if (silent_) return;
    // A fixed generator and a hand-made normal transform keep the table the same on every
    // platform (the standard distributions may differ between libraries).
    std::mt19937 generator(seed);
    const double scale = 1.0 / 4294967296.0;
    for (size_t i = 0; i < values_.size(); i += 2) {
        const double a = (double(generator()) + 1.0) * scale, b = double(generator()) * scale;
        const double radius = sigma * std::sqrt(-2.0 * std::log(a));
        const double pair[2] = {radius * std::cos(6.283185307179586 * b), radius * std::sin(6.283185307179586 * b)};
        for (size_t k = 0; k < 2 && i + k < values_.size(); ++k)
            values_[i + k] = static_cast<int16_t>(std::clamp(std::lround(pair[k]), -255L, 255L));
    }
}

const int16_t *NoiseTable::row(uint32_t frame, uint32_t row) const {
    const uint32_t offset = mix(seed_ ^ mix(frame * 0x9E3779B9U + row * 0x85EBCA6BU)) & (offsets - 1);
    return values_.data() + offset;
}

}  // namespace zel::sim
