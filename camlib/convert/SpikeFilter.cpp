/*
 * Holds the scalar reference of the spike pre-pass and its dispatch table, whose x86 entries exist
 * only under ZEL_SIMD_X86.
 */
#include "camlib/convert/SpikeFilter.h"

#include <algorithm>
#include <cstddef>

#include "platform/sys/SimdDispatch.h"

namespace zel::camlib {

void removeSpikesReference(uint8_t *mosaic, int width, int height) {
    // The rows run top to bottom in place, so when row y is tested, row y-2 has already been
    // cleaned.
    for (int y = 2; y <= height - 7; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t &v = mosaic[static_cast<size_t>(y) * width + x];
            const int u = mosaic[static_cast<size_t>(y - 2) * width + x];
            const int d = mosaic[static_cast<size_t>(y + 2) * width + x];
            const int du = std::max(0, v - u), dd = std::max(0, v - d);
            // Halved rises above 16 mean rises of at least 34: v = 150 over u = 100 and d = 110
            // gives 25 and 20, so v becomes 100.
            if (du / 2 > 16 && dd / 2 > 16) v = static_cast<uint8_t>(u);
        }
    }
}

namespace {
const SimdOperation<decltype(removeSpikesReference)> kRemoveSpikes{"removeSpikes",
                                                                   {
                                                                       {SimdLevel::Scalar, removeSpikesReference},
#if ZEL_SIMD_X86
                                                                       {SimdLevel::Sse2, removeSpikesSse2},
                                                                       {SimdLevel::Avx2, removeSpikesAvx2},
#endif
                                                                   }};
}  // namespace

void removeSpikes(uint8_t *mosaic, int width, int height) { kRemoveSpikes(mosaic, width, height); }

}  // namespace zel::camlib
