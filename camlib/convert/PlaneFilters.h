#pragma once
// The 3x3 filters of the Sharp chain and the still path, on planes of width x height
// values, row after row. They reach rows 1 .. height-2 (the Gaussian: 1 .. height-3) and
// columns 1 .. width-2; what they do with the border is said per filter.
#include <cstdint>

namespace zel::camlib {

// (1 2 1; 2 4 2; 1 2 1) / 16, truncated. The border rows and columns keep the unfiltered
// values of the source.
void gaussianSmooth(const uint8_t *source, uint8_t *destination, int width, int height);

// Saturating sum of the 3x3 neighbourhood. The border is 0.
void boxSum(const int16_t *source, int16_t *destination, int width, int height);

// Sum over the 3x3 neighbourhood of |9 L(q) - Lbox|, each term and the sum saturated at
// 32767: nine times the total absolute deviation from the mean. The border is 0 (no edge).
void edgeMeasure(const int16_t *sum, const int16_t *boxedSum, int16_t *destination, int width, int height);

// The Gaussian of one interior position (x, y) of a plane with the given row stride.
inline int gaussianAt(const uint8_t *p, int stride) {
    return (p[-stride - 1] + 2 * p[-stride] + p[-stride + 1] + 2 * p[-1] + 4 * p[0] + 2 * p[1] + p[stride - 1] +
            2 * p[stride] + p[stride + 1]) >>
           4;
}

}  // namespace zel::camlib
