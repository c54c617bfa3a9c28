#include "camlib/convert/CellInterpolation.h"

#include <immintrin.h>

#include <cstring>

#include "camlib/convert/BgrPlanes.h"
#include "camlib/convert/Contrast.h"
#include "camlib/convert/SimdLevel.h"

namespace zel::camlib {
namespace {

// A sample position relative to the cell's top-left site (row y, column x).
struct Tap {
    int dy, dx;
};
struct PixelTaps {
    Tap blue, greenA, greenB, red;
};

// Sample positions of the four output pixels of a cell, per phase, [row][column] in the cell.
constexpr PixelTaps kTaps[3][2][2] = {
    // RGGB
    {{{{1, 1}, {1, 0}, {0, 1}, {0, 0}}, {{1, 1}, {1, 2}, {0, 1}, {0, 2}}},
     {{{1, 1}, {1, 0}, {2, 1}, {2, 0}}, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}}},
    // GBRG
    {{{{0, 1}, {0, 0}, {1, 1}, {1, 0}}, {{0, 1}, {0, 2}, {1, 1}, {1, 2}}},
     {{{2, 1}, {2, 0}, {1, 1}, {1, 0}}, {{2, 1}, {2, 2}, {1, 1}, {1, 2}}}},
    // GRBG
    {{{{1, 0}, {0, 0}, {1, 1}, {0, 1}}, {{1, 2}, {1, 1}, {0, 2}, {0, 1}}},
     {{{1, 0}, {1, 1}, {2, 0}, {2, 1}}, {{1, 2}, {2, 2}, {1, 1}, {2, 1}}}},
};

bool upsideDown(Orientation o) { return o == Orientation::UpsideDown || o == Orientation::Turned; }
bool mirrored(Orientation o) { return o == Orientation::Mirrored || o == Orientation::Turned; }

uint8_t *outputRow(uint8_t *picture, int y, int width, int height, int bpp, Orientation o) {
    const int row = upsideDown(o) ? y : height - 2 - y;
    return picture + static_cast<size_t>(row) * width * bpp;
}

uint8_t lumaGrey(int blue, int green, int red) {
    return static_cast<uint8_t>((306 * red + 601 * green + 117 * blue) >> 10);
}

// One output pixel; (y, x) is the top-left site of its cell. Samples are read from the
// flat mosaic, so the last cell of a row reads the first byte of the following row.
void convertPixel(const PixelTaps &taps, const uint8_t *mosaic, int width, int y, int x,
                  CellOutput output, int c, uint8_t *dst, int bpp) {
    auto at = [&](Tap t) { return mosaic[static_cast<size_t>(y + t.dy) * width + x + t.dx]; };
    const int blue = at(taps.blue), greenA = at(taps.greenA), greenB = at(taps.greenB),
              red = at(taps.red);
    switch (output) {
    case CellOutput::Rgb:
        dst[0] = contrastCurve(c, blue);
        dst[1] = contrastCurve(c, (greenA + greenB) >> 1);
        dst[2] = contrastCurve(c, red);
        return;
    case CellOutput::LumaGrey:
        std::memset(dst, lumaGrey(contrastCurve(c, blue), contrastCurve(c, (greenA + greenB) >> 1),
                                  contrastCurve(c, red)),
                    bpp);
        return;
    case CellOutput::TenthGrey:
        std::memset(dst, (3 * (red + greenA + greenB) + blue) / 10, bpp);
        return;
    }
}

void convertPixels(const PixelTaps (&rowTaps)[2], const uint8_t *mosaic, int width, int y,
                   int from, CellOutput output, int c, uint8_t *dstRow, int bpp, bool mirror) {
    for (int x = from; x < width; ++x) {
        const int column = mirror ? width - 1 - x : x;
        convertPixel(rowTaps[x & 1], mosaic, width, y, x & ~1, output, c, dstRow + column * bpp, bpp);
    }
}

void repeatEdgeRow(uint8_t *picture, int width, int height, int bpp, Orientation o) {
    const size_t rowBytes = static_cast<size_t>(width) * bpp;
    if (upsideDown(o))
        std::memcpy(picture + (height - 2) * rowBytes, picture + (height - 3) * rowBytes, rowBytes);
    else
        std::memcpy(picture, picture + rowBytes, rowBytes);
}

// ---- SSSE3 path: sixteen output pixels of one row at a time ----

[[gnu::target("ssse3")]] inline __m128i curve16(__m128i v, int c) {
    if (c == 16) return v;
    const __m128i zero = _mm_setzero_si128(), factor = _mm_set1_epi16(static_cast<short>(c)),
                  offset = _mm_set1_epi16(static_cast<short>((16 - c) * 8));
    const __m128i lo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), factor), 4), offset);
    const __m128i hi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), factor), 4), offset);
    return _mm_packus_epi16(lo, hi);
}

// (a + b) >> 1 per byte.
[[gnu::target("ssse3")]] inline __m128i floorAverage(__m128i a, __m128i b) {
    return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}

[[gnu::target("ssse3")]] inline __m128i lumaGrey8(__m128i b, __m128i g, __m128i r) {
    const __m128i zero = _mm_setzero_si128(), rgWeights = _mm_set1_epi32((601 << 16) | 306),
                  bWeight = _mm_set1_epi32(117);
    auto half = [&](__m128i b16, __m128i g16, __m128i r16) {
        const __m128i lo = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(r16, g16), rgWeights),
                                         _mm_madd_epi16(_mm_unpacklo_epi16(b16, zero), bWeight));
        const __m128i hi = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(r16, g16), rgWeights),
                                         _mm_madd_epi16(_mm_unpackhi_epi16(b16, zero), bWeight));
        return _mm_packs_epi32(_mm_srli_epi32(lo, 10), _mm_srli_epi32(hi, 10));
    };
    const __m128i lo = half(_mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(g, zero), _mm_unpacklo_epi8(r, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(g, zero), _mm_unpackhi_epi8(r, zero));
    return _mm_packus_epi16(lo, hi);
}

// (3 (R + G1 + G2) + B) / 10; the sum is at most 2550, where x * 6554 >> 16 divides exactly.
[[gnu::target("ssse3")]] inline __m128i tenthGrey8(__m128i b, __m128i ga, __m128i gb, __m128i r) {
    const __m128i zero = _mm_setzero_si128(), three = _mm_set1_epi16(3), tenth = _mm_set1_epi16(6554);
    auto half = [&](__m128i b16, __m128i ga16, __m128i gb16, __m128i r16) {
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(_mm_add_epi16(_mm_add_epi16(r16, ga16), gb16), three), b16);
        return _mm_mulhi_epu16(sum, tenth);
    };
    return _mm_packus_epi16(
        half(_mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(ga, zero), _mm_unpacklo_epi8(gb, zero), _mm_unpacklo_epi8(r, zero)),
        half(_mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(ga, zero), _mm_unpackhi_epi8(gb, zero), _mm_unpackhi_epi8(r, zero)));
}

[[gnu::target("ssse3")]] void convertRowSsse3(const PixelTaps (&rowTaps)[2], const uint8_t *mosaic,
                                              int width, int y, CellOutput output, int c,
                                              uint8_t *dstRow, int bpp, bool mirror) {
    const __m128i evenBytes = _mm_set1_epi16(0x00FF);
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        // Even pixels start a cell at x; odd pixels belong to the cell one column left.
        auto sample = [&](Tap even, Tap odd) {
            const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i *>(
                mosaic + static_cast<size_t>(y + even.dy) * width + x + even.dx));
            const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i *>(
                mosaic + static_cast<size_t>(y + odd.dy) * width + x + odd.dx - 1));
            return _mm_or_si128(_mm_and_si128(evenBytes, e), _mm_andnot_si128(evenBytes, o));
        };
        __m128i b = sample(rowTaps[0].blue, rowTaps[1].blue);
        __m128i ga = sample(rowTaps[0].greenA, rowTaps[1].greenA);
        __m128i gb = sample(rowTaps[0].greenB, rowTaps[1].greenB);
        __m128i r = sample(rowTaps[0].red, rowTaps[1].red);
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
            continue;
        }
        __m128i grey = output == CellOutput::LumaGrey
                           ? lumaGrey8(curve16(b, c), curve16(floorAverage(ga, gb), c), curve16(r, c))
                           : tenthGrey8(b, ga, gb, r);
        if (mirror) grey = _mm_shuffle_epi8(grey, reverse);
        if (bpp == 1)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), grey);
        else
            bgr::store16(dst, grey, grey, grey);
    }
    convertPixels(rowTaps, mosaic, width, y, x, output, c, dstRow, bpp, mirror);
}

}  // namespace

void interpolateCellsReference(MosaicPhase phase, Orientation orientation, CellOutput output,
                               const uint8_t *mosaic, uint8_t *picture, int width, int height,
                               int contrast, int bytesPerPixel) {
    const int c = converterContrast(contrast);
    const bool mirror = mirrored(orientation);
    const auto &taps = kTaps[static_cast<int>(phase)];
    for (int y = 0; y + 2 < height; y += 2) {
        for (int x = 0; x < width; x += 2) {
            for (int dy = 0; dy < 2; ++dy) {
                uint8_t *row = outputRow(picture, y + dy, width, height, bytesPerPixel, orientation);
                for (int dx = 0; dx < 2; ++dx) {
                    const int column = mirror ? width - 1 - (x + dx) : x + dx;
                    convertPixel(taps[dy][dx], mosaic, width, y, x, output, c,
                                 row + column * bytesPerPixel, bytesPerPixel);
                }
            }
        }
    }
    repeatEdgeRow(picture, width, height, bytesPerPixel, orientation);
}

void interpolateCells(MosaicPhase phase, Orientation orientation, CellOutput output,
                      const uint8_t *mosaic, uint8_t *picture, int width, int height, int contrast,
                      int bytesPerPixel) {
    if (simdLevel() == SimdLevel::Scalar) {
        interpolateCellsReference(phase, orientation, output, mosaic, picture, width, height, contrast,
                                  bytesPerPixel);
        return;
    }
    const int c = converterContrast(contrast);
    const bool mirror = mirrored(orientation);
    const auto &taps = kTaps[static_cast<int>(phase)];
    for (int y = 0; y + 2 < height; ++y) {
        convertRowSsse3(taps[y & 1], mosaic, width, y & ~1, output, c,
                        outputRow(picture, y, width, height, bytesPerPixel, orientation), bytesPerPixel,
                        mirror);
    }
    repeatEdgeRow(picture, width, height, bytesPerPixel, orientation);
}

}  // namespace zel::camlib
