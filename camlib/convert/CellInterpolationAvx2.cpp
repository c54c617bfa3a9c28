/*
 * Converts both output rows of a cell row 32 pixels at a time with AVX2, one template instance per
 * output kind and mirroring, handed out by cellRowConverterAvx2. For each block, sample32 gathers
 * the four samples of every pixel, the chosen formula turns them into bytes, reverse32 flips
 * mirrored blocks, and store32 or a plain store writes them. Columns past the last full block go
 * to convertRowSsse3, which in turn ends with the per-pixel converter.
 */
#include "camlib/convert/CellInterpolationRows.h"

#include <immintrin.h>

#include <cstddef>

#include "camlib/convert/BgrRows.h"

namespace zel::camlib {
namespace {

inline __m256i sample32(const uint8_t *mosaic, int width, int y, int x, Tap even, Tap odd) {
    const __m256i e = _mm256_loadu_si256(
        reinterpret_cast<const __m256i *>(mosaic + static_cast<size_t>(y + even.dy) * width + x + even.dx));
    const __m256i o = _mm256_loadu_si256(
        reinterpret_cast<const __m256i *>(mosaic + static_cast<size_t>(y + odd.dy) * width + x + odd.dx - 1));
    // The 0x00FF pattern sets the top bit of each even byte, so even bytes come from e and odd
    // bytes from o. Loading o one byte early makes byte 1 read column x + odd.dx, the odd tap of
    // the cell starting at x.
    return _mm256_blendv_epi8(o, e, _mm256_set1_epi16(0x00FF));
}

inline __m256i curve32(__m256i v, int c) {
    // Factor 16 is the identity: (16 v) >> 4 + 0 = v.
    if (c == 16) return v;
    const __m256i zero = _mm256_setzero_si256(), factor = _mm256_set1_epi16(static_cast<short>(c)),
                  offset = _mm256_set1_epi16(static_cast<short>((16 - c) * 8));
    const __m256i lo =
        _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(v, zero), factor), 4), offset);
    const __m256i hi =
        _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(v, zero), factor), 4), offset);
    // packus clamps below 0 and above 255: with c 20, v 200 gives 250 - 32 = 218, and v 10 gives
    // 12 - 32 = -20, stored as 0.
    return _mm256_packus_epi16(lo, hi);
}

inline __m256i floorAverage32(__m256i a, __m256i b) {
    // avg_epu8 rounds up; subtracting the low bit of a ^ b removes that round-up when the sum is
    // odd: 3 and 4 give 4 - 1 = 3.
    return _mm256_sub_epi8(_mm256_avg_epu8(a, b), _mm256_and_si256(_mm256_xor_si256(a, b), _mm256_set1_epi8(1)));
}

inline __m256i reverse32(__m256i v) {
    const __m256i reverse = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11,
                                             10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    // The shuffle reverses the bytes within each 128-bit lane and 0x4E swaps the lanes, so byte i
    // ends up at 31 - i.
    return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, reverse), 0x4E);
}

// 32 pixels from three plane vectors as 96 interleaved bytes. Each 128-bit lane interleaves
// its own 16 pixels; the lane halves are then put in order.
inline void store32(uint8_t *dst, __m256i b, __m256i g, __m256i r) {
    __m256i part[3];
    for (int k = 0; k < 3; ++k) {
        const __m256i mb = _mm256_broadcastsi128_si256(bgr::mask(bgr::kInterleave[0], k));
        const __m256i mg = _mm256_broadcastsi128_si256(bgr::mask(bgr::kInterleave[1], k));
        const __m256i mr = _mm256_broadcastsi128_si256(bgr::mask(bgr::kInterleave[2], k));
        part[k] = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(b, mb), _mm256_shuffle_epi8(g, mg)),
                                  _mm256_shuffle_epi8(r, mr));
    }
    // Output bytes 0 .. 47 are the low lanes of parts 0, 1 and 2, and bytes 48 .. 95 the high
    // lanes: 0x20 joins two low lanes, 0x30 the low lane of part 2 with the high lane of part 0,
    // and 0x31 two high lanes.
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst), _mm256_permute2x128_si256(part[0], part[1], 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + 32), _mm256_permute2x128_si256(part[2], part[0], 0x30));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + 64), _mm256_permute2x128_si256(part[1], part[2], 0x31));
}

// Luma of 16-bit components.
inline __m256i lumaGrey16(__m256i b16, __m256i g16, __m256i r16) {
    const __m256i zero = _mm256_setzero_si256(), rgWeights = _mm256_set1_epi32((601 << 16) | 306),
                  bWeight = _mm256_set1_epi32(117);
    // Pairing r with g lets one madd give 306 r + 601 g per 32-bit lane; b pairs with zero for 117
    // b. The total is at most 1024 * 255, so after >> 10 the signed pack cannot saturate.
    const __m256i lo = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(r16, g16), rgWeights),
                                        _mm256_madd_epi16(_mm256_unpacklo_epi16(b16, zero), bWeight));
    const __m256i hi = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(r16, g16), rgWeights),
                                        _mm256_madd_epi16(_mm256_unpackhi_epi16(b16, zero), bWeight));
    // Unpack and pack both work within 128-bit lanes, so the pack puts the pixels back in their
    // original order.
    return _mm256_packs_epi32(_mm256_srli_epi32(lo, 10), _mm256_srli_epi32(hi, 10));
}

inline __m256i lumaGrey32(__m256i b, __m256i g, __m256i r) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo =
        lumaGrey16(_mm256_unpacklo_epi8(b, zero), _mm256_unpacklo_epi8(g, zero), _mm256_unpacklo_epi8(r, zero));
    const __m256i hi =
        lumaGrey16(_mm256_unpackhi_epi8(b, zero), _mm256_unpackhi_epi8(g, zero), _mm256_unpackhi_epi8(r, zero));
    return _mm256_packus_epi16(lo, hi);
}

// (3 (R + G1 + G2) + B) / 10 of 16-bit samples.
inline __m256i tenthGrey16(__m256i b16, __m256i ga16, __m256i gb16, __m256i r16) {
    const __m256i sum = _mm256_add_epi16(
        _mm256_mullo_epi16(_mm256_add_epi16(_mm256_add_epi16(r16, ga16), gb16), _mm256_set1_epi16(3)), b16);
    // mulhi by 6554 is x * 6554 >> 16, which matches x / 10 up to the largest sum of 2550: 2550
    // gives 255, 29 gives 2.
    return _mm256_mulhi_epu16(sum, _mm256_set1_epi16(6554));
}

inline __m256i tenthGrey32(__m256i b, __m256i ga, __m256i gb, __m256i r) {
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(tenthGrey16(_mm256_unpacklo_epi8(b, zero), _mm256_unpacklo_epi8(ga, zero),
                                           _mm256_unpacklo_epi8(gb, zero), _mm256_unpacklo_epi8(r, zero)),
                               tenthGrey16(_mm256_unpackhi_epi8(b, zero), _mm256_unpackhi_epi8(ga, zero),
                                           _mm256_unpackhi_epi8(gb, zero), _mm256_unpackhi_epi8(r, zero)));
}

template <CellOutput Output, bool Mirror>
[[gnu::always_inline]] inline void convert32(const PixelTaps (&rowTaps)[2], const uint8_t *mosaic, int width, int y,
                                             int x, int c, uint8_t *dstRow, int bpp) {
    const __m256i b = sample32(mosaic, width, y, x, rowTaps[0].blue, rowTaps[1].blue);
    const __m256i ga = sample32(mosaic, width, y, x, rowTaps[0].greenA, rowTaps[1].greenA);
    const __m256i gb = sample32(mosaic, width, y, x, rowTaps[0].greenB, rowTaps[1].greenB);
    const __m256i r = sample32(mosaic, width, y, x, rowTaps[0].red, rowTaps[1].red);
    // Mirrored blocks go to width-32-x and are reversed, so with width 64 the block at x 0 lands
    // at columns 32 .. 63 and pixel 0 at column 63.
    uint8_t *dst = dstRow + static_cast<size_t>(Mirror ? width - 32 - x : x) * bpp;
    if constexpr (Output == CellOutput::Rgb) {
        const __m256i cb = curve32(b, c), cg = curve32(floorAverage32(ga, gb), c), cr = curve32(r, c);
        if constexpr (Mirror) store32(dst, reverse32(cb), reverse32(cg), reverse32(cr));
        else store32(dst, cb, cg, cr);
    } else {
        __m256i grey = Output == CellOutput::LumaGrey
                           ? lumaGrey32(curve32(b, c), curve32(floorAverage32(ga, gb), c), curve32(r, c))
                           : tenthGrey32(b, ga, gb, r);
        if constexpr (Mirror) grey = reverse32(grey);
        // With one byte per pixel the grey is stored as is; with three it is repeated as blue,
        // green and red.
        if (bpp == 1) _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst), grey);
        else store32(dst, grey, grey, grey);
    }
}

// Both output rows of the cell row at y in one sweep, so that the samples they share are
// loaded once.
template <CellOutput Output, bool Mirror>
void convertCellRowAvx2(const PixelTaps (&taps)[2][2], const uint8_t *mosaic, int width, int y, int c, uint8_t *top,
                        uint8_t *bottom, int bpp) {
    // taps[0] holds the even and odd tap sets of the top row, taps[1] those of the bottom row.
    const PixelTaps topTaps[2] = {taps[0][0], taps[0][1]}, bottomTaps[2] = {taps[1][0], taps[1][1]};
    int x = 0;
    for (; x + 32 <= width; x += 32) {
        convert32<Output, Mirror>(topTaps, mosaic, width, y, x, c, top, bpp);
        convert32<Output, Mirror>(bottomTaps, mosaic, width, y, x, c, bottom, bpp);
    }
    // The tail continues at x: width 100 runs AVX2 blocks at 0, 32 and 64, then columns 96 .. 99
    // are too few for an SSSE3 block and go pixel by pixel.
    convertRowSsse3(taps[0], mosaic, width, y, x, Output, c, top, bpp, Mirror);
    convertRowSsse3(taps[1], mosaic, width, y, x, Output, c, bottom, bpp, Mirror);
}

template <CellOutput Output>
CellRowConverter cellRowConverter(bool mirror) {
    // A separate instance per mirror value keeps Mirror a compile-time constant inside the loop.
    return mirror ? convertCellRowAvx2<Output, true> : convertCellRowAvx2<Output, false>;
}

}  // namespace

CellRowConverter cellRowConverterAvx2(CellOutput output, bool mirror) {
    switch (output) {
    case CellOutput::Rgb: return cellRowConverter<CellOutput::Rgb>(mirror);
    case CellOutput::LumaGrey: return cellRowConverter<CellOutput::LumaGrey>(mirror);
    case CellOutput::TenthGrey: break;
    }
    // TenthGrey, and any value the switch does not name, end here.
    return cellRowConverter<CellOutput::TenthGrey>(mirror);
}

}  // namespace zel::camlib
