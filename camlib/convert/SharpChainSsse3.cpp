/*
 * Supplies the SSSE3 row kernels of the Sharp chain as plain loops left to the compiler's
 * vectoriser. smoothSsse3 runs the Gaussian over each colour row and then sums the three results.
 * finishSsse3 marks the edge row from three sum rows before sharpening each colour against that
 * row.
 */
#include "camlib/convert/SharpChainRows.h"

#include <algorithm>

#include "camlib/convert/BgrRows.h"
#include "camlib/convert/EdgeMeasureRow.h"

namespace zel::camlib {
namespace {

// Plain loops the compiler vectorises for this level.
[[gnu::always_inline]] inline void smoothRow(const uint8_t *__restrict above, const uint8_t *__restrict row,
                                             const uint8_t *__restrict below, int16_t *__restrict out, int width) {
    // Border columns keep their unfiltered values, because only columns 1 .. width-2 have both
    // horizontal neighbours.
    out[0] = row[0];
    for (int x = 1; x <= width - 2; ++x)
        out[x] = static_cast<int16_t>((above[x - 1] + 2 * above[x] + above[x + 1] + 2 * row[x - 1] + 4 * row[x] +
                                       2 * row[x + 1] + below[x - 1] + 2 * below[x] + below[x + 1]) >>
                                      4);
    out[width - 1] = row[width - 1];
}

[[gnu::always_inline]] inline void sumRow(const int16_t *__restrict b, const int16_t *__restrict g,
                                          const int16_t *__restrict r, int16_t *__restrict sum, int width) {
    // At most 3 x 255 = 765, which fits 16 bits.
    for (int x = 0; x < width; ++x) sum[x] = static_cast<int16_t>(b[x] + g[x] + r[x]);
}

// One colour of a finished row: pushed from its 3x3 mean where the row is marked an edge.
[[gnu::always_inline]] inline void sharpenColourRow(const int16_t *__restrict a, const int16_t *__restrict m,
                                                    const int16_t *__restrict b, const int16_t *__restrict edge,
                                                    uint8_t *__restrict out, int width) {
    for (int x = 1; x <= width - 2; ++x) {
        const int box = a[x - 1] + a[x] + a[x + 1] + m[x - 1] + m[x] + m[x + 1] + b[x - 1] + b[x] + b[x + 1];
        const int v = m[x];
        // Where marked, 10v - box is v pushed nine times its distance from the 3x3 mean: v = 50
        // among eight 60s gives 500 - 530 = -30, which is clamped to 0.
        out[x] = static_cast<uint8_t>(std::clamp(edge[x] != 0 ? 10 * v - box : v, 0, 255));
    }
}

void smoothSsse3(const uint8_t *const *above, const uint8_t *const *row, const uint8_t *const *below,
                 int16_t *const *out, int16_t *sum, int width) {
    for (int c = 0; c < 3; ++c) smoothRow(above[c], row[c], below[c], out[c], width);
    // The sum comes after all three colours because it reads every finished plane row.
    sumRow(out[0], out[1], out[2], sum, width);
}

void finishSsse3(const int16_t *const *above, const int16_t *const *row, const int16_t *const *below,
                 const int16_t *const *sums, int16_t *edge, uint8_t *const *out, int width) {
    // The mask must come first, since sharpenColourRow reads edge for every column.
    edge::markRowSsse3(sums[0], sums[1], sums[2], edge, width, kSharpEdgeThreshold);
    for (int c = 0; c < 3; ++c) sharpenColourRow(above[c], row[c], below[c], edge, out[c], width);
}

}  // namespace

const SharpRowKernels kSharpRowsSsse3{bgr::splitRow, bgr::mergeRow, smoothSsse3, finishSsse3};

}  // namespace zel::camlib
