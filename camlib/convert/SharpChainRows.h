#pragma once
// The row kernels of the Sharp chain's fast paths: the chain runs down the picture once
// with four-row rings in the work planes and calls one level's kernels per row.
// Every intermediate value but the edge measure fits 16 bits without saturating (L <= 765,
// its box sum <= 6885, 10 x W - box sum of W within +-2550).
#include <cstdint>

namespace zel::camlib {

constexpr int kSharpEdgeThreshold = 1000;

struct SharpRowKernels {
    // A row of the picture into its three colour planes, and back.
    void (*split)(const uint8_t *src, uint8_t *b, uint8_t *g, uint8_t *r, int width);
    void (*merge)(const uint8_t *b, const uint8_t *g, const uint8_t *r, uint8_t *dst, int width);
    // The Gaussian of interior row y of the three colour planes (rows y-1, y, y+1 given)
    // and the sum of the results.
    void (*smooth)(const uint8_t *const *above, const uint8_t *const *row, const uint8_t *const *below,
                   int16_t *const *out, int16_t *sum, int width);
    // The edge mask of row y from the sum rows, then each colour's finished bytes.
    void (*finish)(const int16_t *const *above, const int16_t *const *row, const int16_t *const *below,
                   const int16_t *const *sums, int16_t *edge, uint8_t *const *out, int width);
};

// One set per level (x86 only).
extern const SharpRowKernels kSharpRowsSsse3;
extern const SharpRowKernels kSharpRowsAvx2;

}  // namespace zel::camlib
