#pragma once
// Per-pixel, per-colour gains (1/64 units) that flatten uneven light and lens fall-off,
// measured on a picture of white paper. Entries follow the 24-bit picture in memory order:
// blue, green and red gain of each pixel, rows without padding. The table has room for
// fewer pixels than the largest pictures; pixels beyond it are left as they are.
#include <cstddef>
#include <cstdint>

namespace zel::camlib {

class ShadingTable {
public:
    static constexpr size_t kEntries = 9'438'000;
    static constexpr uint16_t kUnitGain = 64;
    // Narrower pictures cannot be measured.
    static constexpr int kMinMeasuredWidth = 1001;

    // Gains that bring each pixel of the W x H picture to the brightness white paper of its
    // lightness should have. Only the pixels the table has room for are measured; entries
    // beyond keep their values. False (nothing measured) for pictures too narrow.
    static bool measure(const uint8_t *picture, int width, int height, uint16_t *table);

    // b = min((b * g) >> 6, 255) for every byte the table covers.
    static void apply(uint8_t *picture, int width, int height, const uint16_t *table);
    // The same over the first `bytes` bytes: the reference and the SSE2 level (x86 only).
    static void applyReference(uint8_t *picture, size_t bytes, const uint16_t *table);
    static void applySse2(uint8_t *picture, size_t bytes, const uint16_t *table);

    // Bytes of the picture that have a gain.
    static size_t coveredBytes(int width, int height);
};

}  // namespace zel::camlib
