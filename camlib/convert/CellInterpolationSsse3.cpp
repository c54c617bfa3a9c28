/*
 * Converts one output row sixteen pixels at a time with SSSE3: each sample of the block is built
 * from two unaligned loads merged by pixel parity, then curved and averaged into blue, green and
 * red or reduced to grey, reversed when mirrored, and written through bgr::store16 or a plain
 * store. Columns past the last full block go to convertPixels; the AVX2 row converter also
 * finishes its rows here.
 */
#include "camlib/convert/CellInterpolationRows.h"

#include <immintrin.h>

#include <cstddef>

#include "camlib/convert/BgrRows.h"

namespace zel::camlib {
namespace {

inline __m128i curve16(__m128i v, int c) {
    // Factor 16 is the identity, so the widening is skipped.
    if (c == 16) return v;
    const __m128i zero = _mm_setzero_si128(), factor = _mm_set1_epi16(static_cast<short>(c)),
                  offset = _mm_set1_epi16(static_cast<short>((16 - c) * 8));
    const __m128i lo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), factor), 4), offset);
    const __m128i hi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), factor), 4), offset);
    // Each half computes the curve in 16-bit lanes, and packus clamps to 0 .. 255 as contrastCurve
    // does for one value.
    return _mm_packus_epi16(lo, hi);
}

// (a + b) >> 1 per byte.
inline __m128i floorAverage(__m128i a, __m128i b) {
    // avg_epu8 rounds halves up; the low bit of a ^ b is 1 exactly when a + b is odd, and
    // subtracting it rounds down instead.
    return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}

inline __m128i lumaGrey8(__m128i b, __m128i g, __m128i r) {
    const __m128i zero = _mm_setzero_si128(), rgWeights = _mm_set1_epi32((601 << 16) | 306),
                  bWeight = _mm_set1_epi32(117);
    auto half = [&](__m128i b16, __m128i g16, __m128i r16) {
        const __m128i lo = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(r16, g16), rgWeights),
                                         _mm_madd_epi16(_mm_unpacklo_epi16(b16, zero), bWeight));
        const __m128i hi = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(r16, g16), rgWeights),
                                         _mm_madd_epi16(_mm_unpackhi_epi16(b16, zero), bWeight));
        // madd pairs (r, g) with (306, 601) and (b, 0) with (117, 0); the weights sum to 1024, so
        // the shifted result is at most 255 and the signed pack keeps it.
        return _mm_packs_epi32(_mm_srli_epi32(lo, 10), _mm_srli_epi32(hi, 10));
    };
    const __m128i lo = half(_mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(g, zero), _mm_unpacklo_epi8(r, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(g, zero), _mm_unpackhi_epi8(r, zero));
    return _mm_packus_epi16(lo, hi);
}

// (3 (R + G1 + G2) + B) / 10; the sum is at most 2550, where x * 6554 >> 16 divides exactly.
inline __m128i tenthGrey8(__m128i b, __m128i ga, __m128i gb, __m128i r) {
    const __m128i zero = _mm_setzero_si128(), three = _mm_set1_epi16(3), tenth = _mm_set1_epi16(6554);
    auto half = [&](__m128i b16, __m128i ga16, __m128i gb16, __m128i r16) {
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(_mm_add_epi16(_mm_add_epi16(r16, ga16), gb16), three), b16);
        return _mm_mulhi_epu16(sum, tenth);
    };
    return _mm_packus_epi16(half(_mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(ga, zero), _mm_unpacklo_epi8(gb, zero),
                                 _mm_unpacklo_epi8(r, zero)),
                            half(_mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(ga, zero), _mm_unpackhi_epi8(gb, zero),
                                 _mm_unpackhi_epi8(r, zero)));
}

}  // namespace

void convertRowSsse3(const PixelTaps (&rowTaps)[2], const uint8_t *mosaic, int width, int y, int from,
                     CellOutput output, int c, uint8_t *dstRow, int bpp, bool mirror) {
    const __m128i evenBytes = _mm_set1_epi16(0x00FF);
    // _mm_set_epi8 lists the bytes from 15 down to 0, so byte i of the mask is 15 - i and the
    // shuffle reverses the block.
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    int x = from;
    // Blocks start at from, which lets a caller hand over the columns it has not finished; the
    // condition keeps each block inside the row.
    for (; x + 16 <= width; x += 16) {
        // Even pixels start a cell at x; odd pixels belong to the cell one column left.
        auto sample = [&](Tap even, Tap odd) {
            const __m128i e = _mm_loadu_si128(
                reinterpret_cast<const __m128i *>(mosaic + static_cast<size_t>(y + even.dy) * width + x + even.dx));
            const __m128i o = _mm_loadu_si128(
                reinterpret_cast<const __m128i *>(mosaic + static_cast<size_t>(y + odd.dy) * width + x + odd.dx - 1));
            // Even bytes come from e and odd bytes from o, the load shifted one column left.
            return _mm_or_si128(_mm_and_si128(evenBytes, e), _mm_andnot_si128(evenBytes, o));
        };
        __m128i b = sample(rowTaps[0].blue, rowTaps[1].blue);
        __m128i ga = sample(rowTaps[0].greenA, rowTaps[1].greenA);
        __m128i gb = sample(rowTaps[0].greenB, rowTaps[1].greenB);
        __m128i r = sample(rowTaps[0].red, rowTaps[1].red);
        // Mirrored, the block for columns x .. x+15 is stored at width-16-x after its bytes are
        // reversed.
        uint8_t *dst = dstRow + static_cast<size_t>(mirror ? width - 16 - x : x) * bpp;
        if (output == CellOutput::Rgb) {
            b = curve16(b, c);
            __m128i g = curve16(floorAverage(ga, gb), c);
            r = curve16(r, c);
            if (mirror) {
                b = _mm_shuffle_epi8(b, reverse);
                g = _mm_shuffle_epi8(g, reverse);
                r = _mm_shuffle_epi8(r, reverse);
            }
            bgr::store16(dst, b, g, r);
            // The colour path is done; the rest of the body serves the grey outputs.
            continue;
        }
        __m128i grey = output == CellOutput::LumaGrey
                           ? lumaGrey8(curve16(b, c), curve16(floorAverage(ga, gb), c), curve16(r, c))
                           : tenthGrey8(b, ga, gb, r);
        if (mirror) grey = _mm_shuffle_epi8(grey, reverse);
        // With one byte per pixel the grey goes out as is; with three, each pixel repeats it three
        // times.
        if (bpp == 1) _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), grey);
        else bgr::store16(dst, grey, grey, grey);
    }
    // Picks up at the first column no full block reached.
    convertPixels(rowTaps, mosaic, width, y, x, output, c, dstRow, bpp, mirror);
}

}  // namespace zel::camlib
