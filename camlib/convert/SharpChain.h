#pragma once
// The Sharp filter chain of colour mode 1: smooths each colour plane of a 24-bit picture
// with a 3x3 Gaussian and, where the 3x3 edge measure of the summed planes exceeds 1000,
// pushes each colour away from its 3x3 mean by nine times its deviation. In place.
#include <cstdint>

#include "camlib/convert/SharpPlanes.h"

namespace zel::camlib {

// The planes must hold at least width x height values each. Border rows and columns the
// filters do not reach keep their unfiltered values.
void sharpChain(uint8_t *picture, int width, int height, const SharpPlanes &planes);
void sharpChainReference(uint8_t *picture, int width, int height, const SharpPlanes &planes);
// The one-pass chain with each level's row kernels (x86 only).
void sharpChainSsse3(uint8_t *picture, int width, int height, const SharpPlanes &planes);
void sharpChainAvx2(uint8_t *picture, int width, int height, const SharpPlanes &planes);

}  // namespace zel::camlib
