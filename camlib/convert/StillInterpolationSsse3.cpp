#include "camlib/convert/StillInterpolationRows.h"

#include "camlib/convert/BgrRows.h"
#include "camlib/convert/EdgeMeasureRow.h"

namespace zel::camlib {
namespace {

// A plain loop the compiler vectorises for this level.
void sumRow(const uint8_t *__restrict b, const uint8_t *__restrict g, const uint8_t *__restrict r,
            int16_t *__restrict sum, int width) {
    for (int x = 0; x < width; ++x) sum[x] = static_cast<int16_t>(b[x] + g[x] + r[x]);
}

// The marked sites one at a time: the gathers that carry the AVX2 rows are missing here.
void refineMarkedRow(const uint8_t *const *above, const uint8_t *const *row, const uint8_t *const *below,
                     const int16_t *edge, uint8_t *out, int width, const RefineWeights &tables) {
    for (int x = 1; x <= width - 2; ++x) {
        if (edge[x] == 0) continue;
        for (int c = 0; c < 3; ++c) out[3 * x + c] = refineSite(above[c], row[c], below[c], x, tables.weights);
    }
}

}  // namespace

const StillRowKernels kStillRowsSsse3{bgr::splitRow, sumRow, edge::markRowSsse3, refineMarkedRow};

}  // namespace zel::camlib
