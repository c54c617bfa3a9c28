#pragma once
// The edge-gated refinement of still grabs: converts the mosaic upright, then where the
// 3x3 edge measure of the summed colour planes reaches 1024, moves each colour five times
// its distance away from a range-weighted mean of its eight neighbours.
#include <cstdint>

#include "camlib/convert/FrameConverter.h"

namespace zel::camlib {

// Writes the width x height 24-bit picture; allocates its temporary planes per call.
// Rows 1 .. height-2 and columns 1 .. width-2 may be refined. rangeWeightsInt is the
// integer weight table (buildRangeWeights).
void stillInterpolate(const FrameConverter &converter, int width, int height, uint8_t *picture, uint8_t *mosaic,
                      int contrast, const int32_t *rangeWeightsInt);
void stillInterpolateReference(const FrameConverter &converter, int width, int height, uint8_t *picture,
                               uint8_t *mosaic, int contrast, const int32_t *rangeWeightsInt);
// One pass down the picture with each level's row kernels (x86 only).
void stillInterpolateSsse3(const FrameConverter &converter, int width, int height, uint8_t *picture, uint8_t *mosaic,
                           int contrast, const int32_t *rangeWeightsInt);
void stillInterpolateAvx2(const FrameConverter &converter, int width, int height, uint8_t *picture, uint8_t *mosaic,
                          int contrast, const int32_t *rangeWeightsInt);

}  // namespace zel::camlib
