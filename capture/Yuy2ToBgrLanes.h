#pragma once
// What the 16-bit paths of the YUY2 conversion share: the AVX2 path runs the steps below on
// two 128-bit lanes at once, the SSSE3 path on one. Both give the double formula's bytes
// (see Yuy2ToBgrSse2.cpp for why Y + floor(term + 0.5) is exact away from ties).
//
// All work is in 16-bit lanes, the terms computed once per group from u = U - 128 and
// v = V - 128:
// - Blue and red: u + round(0.771 u) and v + round(0.4022 v) with pmulhrsw, whose rounding
//   adds exactly one half. The 15-bit constants err by at most 5e-4 and 1.13e-3 over the 256
//   values, while 1.771 u + 0.5 and 1.4022 v + 0.5 lie at least 3e-3 and 1.2e-3 from a whole
//   number: the results are the exact floors.
// - Green: pmaddwd gives the exact numerator n = -3456 u - 7145 v, so the term plus 0.5 is
//   floor(n / 10000 + 0.5), the nearest whole number to n / 10000. Single precision finds it
//   (error below 1.1e-5, while a non-tie n / 10000 lies at least 1e-4 from a half). A tie is
//   n / 10000 on a half: adding 768 rounds the quotient to steps of 2^-14 (6.1e-5), which
//   leaves exactly a half just at ties. Those groups are stored by the double formula after
//   the block.
// The terms depend on (U, V) only, so running all 65536 pairs through a path proves it.
// The sums Y + term lie in -227..481; packing with unsigned saturation limits them to 0..255.
//
// One 128-bit lane converts 8 groups (16 pixels): a register of groups 0-3 and one of groups
// 4-7 each give, per 32-bit group, the sums of blue and red (the first pixel's blue sharing
// lanes with the second's red and the other way round, which saves shuffling the terms to
// both pixels) and of green. Packing gives p (blue and red of pixels 0-7: blue of even pixels
// and red of odd ones at bytes 0-7, the others at 8-15), q (the same for pixels 8-15) and g
// (green of pixels 0-15), and seven byte shuffles give the 48 bytes B G R.
//
// Everything here has internal linkage: each path's file is compiled for its own level.
#include <cstddef>
#include <cstdint>

#include "capture/Yuy2ToBgr.h"

namespace zel::capture::yuy2lanes {
namespace {

// pmulhrsw factors per 32-bit group (U, V): 0.771 and 0.4022 times 2^15.
constexpr int kBlueRedFactors = (13179 << 16) | 25264;
// pmaddwd factors per 32-bit group (U, V): -3456 and -7145.
constexpr int kGreenFactors = static_cast<int>(0xE417F280u);
constexpr float kGreenScale = 1e-4f;
// The quotient plus kTieProbe lies in 512..1024, so its low 14 bits hold the quotient's
// fraction in steps of 2^-14: kTieFraction there is a tie.
constexpr float kTieProbe = 768.0f;
constexpr int kTieFractionMask = 0x3FFF;
constexpr int kTieFraction = 0x2000;

// A pshufb pattern of one 128-bit lane; -1 selects zero.
struct ByteShuffle {
    char b[16];
};
// Per 32-bit group: Y1 where Y0 stands and Y0 where Y1 stands, as 16-bit lanes.
constexpr ByteShuffle kSwappedLuma = {{2, -1, 0, -1, 6, -1, 4, -1, 10, -1, 8, -1, 14, -1, 12, -1}};
// Per 32-bit group: its low 16 bits in both halves.
constexpr ByteShuffle kLowHalfTwice = {{0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13}};
// The three 16-byte pieces of the 48 output bytes from p, q and g.
constexpr ByteShuffle kPiece0FromP = {{0, -1, 9, 8, -1, 1, 2, -1, 11, 10, -1, 3, 4, -1, 13, 12}};
constexpr ByteShuffle kPiece0FromG = {{-1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1, -1}};
constexpr ByteShuffle kPiece1FromP = {{-1, 5, 6, -1, 15, 14, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1}};
constexpr ByteShuffle kPiece1FromQ = {{-1, -1, -1, -1, -1, -1, -1, -1, 0, -1, 9, 8, -1, 1, 2, -1}};
constexpr ByteShuffle kPiece1FromG = {{5, -1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1, 10}};
constexpr ByteShuffle kPiece2FromQ = {{11, 10, -1, 3, 4, -1, 13, 12, -1, 5, 6, -1, 15, 14, -1, 7}};
constexpr ByteShuffle kPiece2FromG = {{-1, -1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15, -1}};

// Writes the groups of a block whose bits are set in ties through the double formula (rare:
// 8 of the 65536 colour pairs).
[[gnu::noinline]] void writeTies(const uint8_t *s, uint8_t *d, unsigned ties) {
    for (; ties != 0; ties &= ties - 1) {
        const int k = __builtin_ctz(ties);
        yuy2GroupReference(s[4 * k], s[4 * k + 1], s[4 * k + 2], s[4 * k + 3], d + 6 * k, 2);
    }
}

// Converts a block through ConvertBlock, which returns the groups that are ties, then writes
// those again through the double formula.
template <unsigned (*ConvertBlock)(const uint8_t *, uint8_t *)>
[[gnu::always_inline]] inline void convertBlockExactly(const uint8_t *s, uint8_t *d) {
    const unsigned ties = ConvertBlock(s, d);
    if (ties != 0) [[unlikely]]
        writeTies(s, d, ties);
}

// The rows of a frame, Groups groups a block through ConvertBlock, the rest through the
// double formula.
template <int Groups, unsigned (*ConvertBlock)(const uint8_t *, uint8_t *)>
[[gnu::always_inline]] inline void convertRows(int width, int height, const uint8_t *source, uint8_t *destination) {
    const int groups = width / 2;
    for (int r = 0; r < height; ++r) {
        const uint8_t *row = source + static_cast<size_t>(height - 1 - r) * 2 * width;
        uint8_t *out = destination + static_cast<size_t>(r) * 3 * width;
        int g = 0;
        // Rows are read bottom up, each a jump back in memory that the hardware prefetcher
        // follows late: ask for the next row's block while converting this one.
        const uint8_t *next = r + 1 < height ? row - static_cast<ptrdiff_t>(2) * width : row;
        for (; g + Groups <= groups; g += Groups) {
            __builtin_prefetch(next + 4 * g);
            convertBlockExactly<ConvertBlock>(row + 4 * g, out + 6 * g);
        }
        if (g < groups && groups >= Groups) {
            // The last block ends at the row's end, writing again some groups it overlaps.
            g = groups - Groups;
            convertBlockExactly<ConvertBlock>(row + 4 * g, out + 6 * g);
            g = groups;
        }
        for (; g < groups; ++g)
            yuy2GroupReference(row[4 * g], row[4 * g + 1], row[4 * g + 2], row[4 * g + 3], out + 6 * g, 2);
        if (width % 2) yuy2GroupReference(row[4 * groups], row[4 * groups + 1], 0, 128, out + 6 * groups, 1);
    }
}

}  // namespace
}  // namespace zel::capture::yuy2lanes
