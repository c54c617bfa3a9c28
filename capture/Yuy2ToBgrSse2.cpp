// The YUY2 conversion with integer tables, byte for byte equal to the double formula: the
// path of processors without SSSE3.
// The same reasoning carries the 16-bit paths (Yuy2ToBgrLanes.h).
//
// Each channel is Y plus a term of the colour pair. Truncating and flooring differ only
// below 0, which the limit makes 0 either way; flooring commutes with adding the integer
// Y, so each channel is Y + floor(term + 0.5), limited.
// With the coefficients as exact decimals the terms are rationals over 1000 (blue) and
// 10000 (green, red): away from a tie (term + 0.5 a whole number) they sit at least 1/10000
// from the next whole number, far more than the double formula's rounding error, so the
// double result equals the exact floor. Ties never occur for blue and red; for green they
// occur for a handful of (U, V) pairs, where the double result depends on Y: those groups
// go through the double formula itself.
#include <climits>
#include <cstddef>

#include "capture/Yuy2ToBgr.h"

namespace zel::capture {

namespace {

constexpr int16_t kTie = INT16_MIN;

struct Tables {
    int16_t blue[256];     // by U
    int16_t red[256];      // by V
    int16_t green[65536];  // by U * 256 + V; kTie where the double formula decides
    uint8_t limit[768];    // value + 256 limited to 0..255
};

int floorDiv(int a, int b) {
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

const Tables &tables() {
    static const Tables t = [] {
        Tables m{};
        for (int c = 0; c < 256; ++c) {
            m.blue[c] = static_cast<int16_t>(floorDiv(1771 * (c - 128) + 500, 1000));
            m.red[c] = static_cast<int16_t>(floorDiv(14022 * (c - 128) + 5000, 10000));
        }
        for (int u = 0; u < 256; ++u)
            for (int v = 0; v < 256; ++v) {
                const int n = 5000 - 3456 * (u - 128) - 7145 * (v - 128);
                m.green[u * 256 + v] = n % 10000 == 0 ? kTie : static_cast<int16_t>(floorDiv(n, 10000));
            }
        for (int i = 0; i < 768; ++i) m.limit[i] = static_cast<uint8_t>(i < 256 ? 0 : i > 511 ? 255 : i - 256);
        return m;
    }();
    return t;
}

}  // namespace

void yuy2ToBgrSse2(int width, int height, const uint8_t *source, uint8_t *destination) {
    const Tables &t = tables();
    const uint8_t *limit = t.limit + 256;
    const int groups = width / 2;
    for (int r = 0; r < height; ++r) {
        const uint8_t *s = source + static_cast<size_t>(height - 1 - r) * 2 * width;
        uint8_t *d = destination + static_cast<size_t>(r) * 3 * width;
        for (int g = 0; g < groups; ++g, s += 4, d += 6) {
            const int y0 = s[0], u = s[1], y1 = s[2], v = s[3];
            const int go = t.green[u * 256 + v];
            if (go == kTie) {
                yuy2GroupReference(y0, u, y1, v, d, 2);
                continue;
            }
            const int bo = t.blue[u];
            const int ro = t.red[v];
            d[0] = limit[y0 + bo];
            d[1] = limit[y0 + go];
            d[2] = limit[y0 + ro];
            d[3] = limit[y1 + bo];
            d[4] = limit[y1 + go];
            d[5] = limit[y1 + ro];
        }
        if (width % 2) yuy2GroupReference(s[0], s[1], 0, 128, d, 1);
    }
}

}  // namespace zel::capture
