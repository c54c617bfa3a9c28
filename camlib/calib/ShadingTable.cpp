/*
 * Measures and applies per-byte gains for a 24-bit picture in 1/64 units. apply runs through a
 * SIMD dispatcher that chooses between the scalar reference and an SSE2 version. Both touch only
 * the bytes coveredBytes allows, which is at most kEntries.
 */
#include "camlib/calib/ShadingTable.h"

#include <algorithm>

#include "platform/sys/SimdDispatch.h"

namespace zel::camlib {

size_t ShadingTable::coveredBytes(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    return std::min(size_t(width) * size_t(height) * 3, kEntries);
}

bool ShadingTable::measure(const uint8_t *picture, int width, int height, uint16_t *table) {
    if (width < kMinMeasuredWidth) return false;
    const size_t bytes = coveredBytes(width, height);
    for (size_t i = 0; i + 2 < bytes; i += 3) {
        const int b = picture[i], g = picture[i + 1], r = picture[i + 2];
        const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
        // Lightness on the 0..240 scale, rounded: round((hi + lo) / 510 * 241).
        const int lightness = std::min((2 * (hi + lo) * 241 + 510) / 1020, 240);
        // A white pixel with b=g=r=200 has lightness (2*400*241+510)/1020 = 189, which gives
        // target (1890+22050)/100 = 239.
        const int target = (10 * lightness + 22050) / 100;
        // That pixel gets gain 239*64/200 = 76; apply then turns 200 into (200*76)>>6 = 237.
        // max(...,1) keeps a zero byte from dividing by zero.
        table[i] = uint16_t(target * 64 / std::max(b, 1));
        table[i + 1] = uint16_t(target * 64 / std::max(g, 1));
        table[i + 2] = uint16_t(target * 64 / std::max(r, 1));
    }
    return true;
}

void ShadingTable::applyReference(uint8_t *picture, size_t bytes, const uint16_t *table) {
    for (size_t i = 0; i < bytes; ++i) picture[i] = uint8_t(std::min((uint32_t(picture[i]) * table[i]) >> 6, 255u));
}

namespace {
// The dispatcher picks one of these entries by SIMD level; SSE2 is listed only when ZEL_SIMD_X86
// is set.
const SimdOperation<decltype(ShadingTable::applyReference)> kApplyShading{
    "applyShading",
    {
        {SimdLevel::Scalar, ShadingTable::applyReference},
#if ZEL_SIMD_X86
        {SimdLevel::Sse2, ShadingTable::applySse2},
#endif
    }};
}  // namespace

void ShadingTable::apply(uint8_t *picture, int width, int height, const uint16_t *table) {
    kApplyShading(picture, coveredBytes(width, height), table);
}

}  // namespace zel::camlib
