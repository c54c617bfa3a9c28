/*
 * Turns a raw mosaic a quarter turn for flip modes 4 and 5. A mapping chosen per SIMD level writes
 * every destination pixel that has a source. finish then fills the one uncovered column or row and
 * swaps the caller's width and height. The reference and the dispatched entry share finish, and
 * both return early for other flips.
 */
#include "camlib/convert/RotateMosaic.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "platform/sys/SimdDispatch.h"

namespace zel::camlib {
namespace {

// Fills the uncovered edge and swaps the size; w x h is the size before turning.
void finish(int &width, int &height, uint8_t *destination, int flip) {
    const int w = width, h = height;  // destination: h columns, w rows
    // Flip 4: the first byte of each of the w destination rows takes the same-colour byte two
    // along.
    if (flip == 4) {
        for (int j = 0; j < w; ++j)
            destination[static_cast<size_t>(j) * h] = destination[static_cast<size_t>(j) * h + 2];
    } else {
        std::memcpy(destination, destination + 2 * static_cast<size_t>(h), h);
    }
    std::swap(width, height);
}

void turnMosaicReference(int w, int h, uint8_t *destination, const uint8_t *source, int flip) {
    if (flip == 4) {
        // Destination row j, column i takes source row h - i, column j. i starts at 1, since i 0
        // would read row h, so column 0 is left for finish. With h 4, columns 1..3 take source
        // rows 3..1.
        for (int i = 1; i < h; ++i)
            for (int j = 0; j < w; ++j)
                destination[static_cast<size_t>(j) * h + i] = source[static_cast<size_t>(h - i) * w + j];
    } else {
        // Flip 5: source column j lands in destination row w - j. j starts at 1, so source column
        // 0 is dropped and row 0 is left for finish.
        for (int i = 0; i < h; ++i)
            for (int j = 1; j < w; ++j)
                destination[static_cast<size_t>(w - j) * h + i] = source[static_cast<size_t>(i) * w + j];
    }
}

const SimdOperation<decltype(turnMosaicReference)> kTurnMosaic{"rotateMosaic",
                                                               {
                                                                   {SimdLevel::Scalar, turnMosaicReference},
#if ZEL_SIMD_X86
                                                                   {SimdLevel::Sse2, turnMosaicSse2},
#endif
                                                               }};

}  // namespace

void rotateMosaicReference(int &width, int &height, uint8_t *destination, const uint8_t *source, int flip) {
    if (flip != 4 && flip != 5) return;
    turnMosaicReference(width, height, destination, source, flip);
    finish(width, height, destination, flip);
}

void rotateMosaic(int &width, int &height, uint8_t *destination, const uint8_t *source, int flip) {
    if (flip != 4 && flip != 5) return;
    kTurnMosaic(width, height, destination, source, flip);
    finish(width, height, destination, flip);
}

}  // namespace zel::camlib
