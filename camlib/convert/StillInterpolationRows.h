#pragma once
// The row kernels of the still interpolation's fast paths: one pass down the picture with
// four-row rings of the colour planes and their sum; the edge mask is packed, the
// refinement runs on the marked pixels only.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace zel::camlib {

constexpr int kStillEdgeThreshold = 1024;

// Weights of a pair of neighbours for the AVX2 rows: entry 256 da + dd holds the weight of
// an orthogonal neighbour at difference da in its low half and that of a diagonal one at
// difference dd in its high half, so that one gather serves two neighbours.
constexpr int kPairEntries = 256 * 256;

// The weight tables of a refinement: the range weights, and for the AVX2 rows the pairs.
struct RefineWeights {
    const int32_t *weights;
    const int32_t *pairs;
};

struct StillRowKernels {
    // A row of the picture into its three colour planes.
    void (*split)(const uint8_t *src, uint8_t *b, uint8_t *g, uint8_t *r, int width);
    // The 16-bit sum of a row's three colour planes.
    void (*sum)(const uint8_t *b, const uint8_t *g, const uint8_t *r, int16_t *sum, int width);
    // The packed edge mask of a row from the sum rows around it.
    void (*mark)(const int16_t *a, const int16_t *m, const int16_t *b, int16_t *mask, int width, int threshold);
    // Refines the marked pixels of a row of the picture from its colour planes.
    void (*refine)(const uint8_t *const *above, const uint8_t *const *row, const uint8_t *const *below,
                   const int16_t *edge, uint8_t *out, int width, const RefineWeights &tables);
};

// One set per level (x86 only).
extern const StillRowKernels kStillRowsSsse3;
extern const StillRowKernels kStillRowsAvx2;

// Internal to each file that includes it, so that each level keeps its own copy.
namespace {

// The refined value of the site row[x] of a plane, from its rows above and below.
inline uint8_t refineSite(const uint8_t *above, const uint8_t *row, const uint8_t *below, int x,
                          const int32_t *weights) {
    const int g = row[x];
    int numerator = 100 * g, denominator = 100;
    auto add = [&](int v, int base) {
        const int w = weights[base + std::abs(g - v)];
        numerator += w * v;
        denominator += w;
    };
    add(above[x], 256);
    add(below[x], 256);
    add(row[x - 1], 256);
    add(row[x + 1], 256);
    add(above[x - 1], 512);
    add(above[x + 1], 512);
    add(below[x - 1], 512);
    add(below[x + 1], 512);
    return static_cast<uint8_t>(std::clamp(6 * g - (5 * numerator) / denominator, 0, 255));
}

}  // namespace
}  // namespace zel::camlib
