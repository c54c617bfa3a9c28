/*
 * Fills the still interpolation's weight tables, double and integer, for the listed squared
 * offsets.
 */
#include "camlib/convert/RangeWeights.h"

#include <cmath>
#include <initializer_list>

namespace zel::camlib {

void buildRangeWeights(double *weights, int32_t *weightsInt) {
    for (int i = 0; i < kRangeWeightEntries; ++i) {
        weights[i] = 0.0;
        weightsInt[i] = 0;
    }
    for (int s : {0, 1, 2, 4, 5, 8}) {
        for (int j = 0; j < 255; ++j) {
            const double w = std::exp(-(j * j / 20000.0 + s / 2.0));
            weights[255 * s + j] = w;
            // Truncated, so the value is at most 100 (s 0, j 0) and becomes 0 once the weight
            // falls below 0.01.
            weightsInt[255 * s + j] = static_cast<int32_t>(w * 100.0);
        }
    }
    for (int i = 765; i <= 767; ++i) {
        weights[i] = weights[764];
        weightsInt[i] = weightsInt[764];
    }
}

}  // namespace zel::camlib
