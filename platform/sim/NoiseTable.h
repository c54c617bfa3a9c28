#pragma once
// Sensor noise from a seeded generator, precomputed: a table of rounded normal deviates that
// each frame row reads from its own offset, chosen per frame and row by a hash. Frames are
// therefore deterministic for a seed and frame number, and cost one addition per site.
#include <cstdint>
#include <vector>

namespace zel::sim {

class NoiseTable {
public:
    static constexpr uint32_t offsets = 1u << 16;  // distinct row offsets

    // sigma in raw levels; 0 makes every deviate 0. rowLength is the longest row to serve.
    NoiseTable(double sigma, uint32_t seed, int rowLength);

    bool silent() const { return silent_; }
    // The deviates of frame row `row` of frame `frame`; at least rowLength values.
    const int16_t *row(uint32_t frame, uint32_t row) const;

private:
    std::vector<int16_t> values_;
    uint32_t seed_;
    bool silent_;
};

}  // namespace zel::sim
