#include "camlib/convert/CellInterpolation.h"

#include <immintrin.h>

#include <array>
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

// Converts pixels from .. width-1 of one output row; y is the top row of its cells.
[[gnu::target("ssse3")]] void convertRowSsse3(const PixelTaps (&rowTaps)[2], const uint8_t *mosaic,
                                              int width, int y, int from, CellOutput output, int c,
                                              uint8_t *dstRow, int bpp, bool mirror) {
    const __m128i evenBytes = _mm_set1_epi16(0x00FF);
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    int x = from;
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

// ---- AVX2 path: both output rows of a cell row, 32 pixels at a time ----

[[gnu::target("avx2")]] inline __m256i sample32(const uint8_t *mosaic, int width, int y, int x, Tap even, Tap odd) {
    const __m256i e = _mm256_loadu_si256(
        reinterpret_cast<const __m256i *>(mosaic + static_cast<size_t>(y + even.dy) * width + x + even.dx));
    const __m256i o = _mm256_loadu_si256(
        reinterpret_cast<const __m256i *>(mosaic + static_cast<size_t>(y + odd.dy) * width + x + odd.dx - 1));
    return _mm256_blendv_epi8(o, e, _mm256_set1_epi16(0x00FF));
}

[[gnu::target("avx2")]] inline __m256i curve32(__m256i v, int c) {
    if (c == 16) return v;
    const __m256i zero = _mm256_setzero_si256(), factor = _mm256_set1_epi16(static_cast<short>(c)),
                  offset = _mm256_set1_epi16(static_cast<short>((16 - c) * 8));
    const __m256i lo = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(v, zero), factor), 4), offset);
    const __m256i hi = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(v, zero), factor), 4), offset);
    return _mm256_packus_epi16(lo, hi);
}

[[gnu::target("avx2")]] inline __m256i floorAverage32(__m256i a, __m256i b) {
    return _mm256_sub_epi8(_mm256_avg_epu8(a, b), _mm256_and_si256(_mm256_xor_si256(a, b), _mm256_set1_epi8(1)));
}

[[gnu::target("avx2")]] inline __m256i reverse32(__m256i v) {
    const __m256i reverse = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11,
                                             10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, reverse), 0x4E);
}

// 32 pixels from three plane vectors as 96 interleaved bytes. Each 128-bit lane interleaves
// its own 16 pixels; the lane halves are then put in order.
[[gnu::target("avx2")]] inline void store32(uint8_t *dst, __m256i b, __m256i g, __m256i r) {
    __m256i part[3];
    for (int k = 0; k < 3; ++k) {
        const __m256i mb = _mm256_broadcastsi128_si256(bgr::mask(bgr::kInterleave[0], k));
        const __m256i mg = _mm256_broadcastsi128_si256(bgr::mask(bgr::kInterleave[1], k));
        const __m256i mr = _mm256_broadcastsi128_si256(bgr::mask(bgr::kInterleave[2], k));
        part[k] = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(b, mb), _mm256_shuffle_epi8(g, mg)),
                                  _mm256_shuffle_epi8(r, mr));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst), _mm256_permute2x128_si256(part[0], part[1], 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + 32), _mm256_permute2x128_si256(part[2], part[0], 0x30));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + 64), _mm256_permute2x128_si256(part[1], part[2], 0x31));
}

// Luma of 16-bit components.
[[gnu::target("avx2")]] inline __m256i lumaGrey16(__m256i b16, __m256i g16, __m256i r16) {
    const __m256i zero = _mm256_setzero_si256(), rgWeights = _mm256_set1_epi32((601 << 16) | 306),
                  bWeight = _mm256_set1_epi32(117);
    const __m256i lo = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(r16, g16), rgWeights),
                                        _mm256_madd_epi16(_mm256_unpacklo_epi16(b16, zero), bWeight));
    const __m256i hi = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(r16, g16), rgWeights),
                                        _mm256_madd_epi16(_mm256_unpackhi_epi16(b16, zero), bWeight));
    return _mm256_packs_epi32(_mm256_srli_epi32(lo, 10), _mm256_srli_epi32(hi, 10));
}

[[gnu::target("avx2")]] inline __m256i lumaGrey32(__m256i b, __m256i g, __m256i r) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = lumaGrey16(_mm256_unpacklo_epi8(b, zero), _mm256_unpacklo_epi8(g, zero), _mm256_unpacklo_epi8(r, zero));
    const __m256i hi = lumaGrey16(_mm256_unpackhi_epi8(b, zero), _mm256_unpackhi_epi8(g, zero), _mm256_unpackhi_epi8(r, zero));
    return _mm256_packus_epi16(lo, hi);
}

// (3 (R + G1 + G2) + B) / 10 of 16-bit samples.
[[gnu::target("avx2")]] inline __m256i tenthGrey16(__m256i b16, __m256i ga16, __m256i gb16, __m256i r16) {
    const __m256i sum = _mm256_add_epi16(
        _mm256_mullo_epi16(_mm256_add_epi16(_mm256_add_epi16(r16, ga16), gb16), _mm256_set1_epi16(3)), b16);
    return _mm256_mulhi_epu16(sum, _mm256_set1_epi16(6554));
}

[[gnu::target("avx2")]] inline __m256i tenthGrey32(__m256i b, __m256i ga, __m256i gb, __m256i r) {
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(tenthGrey16(_mm256_unpacklo_epi8(b, zero), _mm256_unpacklo_epi8(ga, zero),
                                    _mm256_unpacklo_epi8(gb, zero), _mm256_unpacklo_epi8(r, zero)),
                               tenthGrey16(_mm256_unpackhi_epi8(b, zero), _mm256_unpackhi_epi8(ga, zero),
                                    _mm256_unpackhi_epi8(gb, zero), _mm256_unpackhi_epi8(r, zero)));
}

template <CellOutput Output, bool Mirror>
[[gnu::target("avx2"), gnu::always_inline]] inline void convert32(const PixelTaps (&rowTaps)[2], const uint8_t *mosaic,
                                                                 int width, int y, int x, int c, uint8_t *dstRow,
                                                                 int bpp) {
    const __m256i b = sample32(mosaic, width, y, x, rowTaps[0].blue, rowTaps[1].blue);
    const __m256i ga = sample32(mosaic, width, y, x, rowTaps[0].greenA, rowTaps[1].greenA);
    const __m256i gb = sample32(mosaic, width, y, x, rowTaps[0].greenB, rowTaps[1].greenB);
    const __m256i r = sample32(mosaic, width, y, x, rowTaps[0].red, rowTaps[1].red);
    uint8_t *dst = dstRow + static_cast<size_t>(Mirror ? width - 32 - x : x) * bpp;
    if constexpr (Output == CellOutput::Rgb) {
        const __m256i cb = curve32(b, c), cg = curve32(floorAverage32(ga, gb), c), cr = curve32(r, c);
        if constexpr (Mirror)
            store32(dst, reverse32(cb), reverse32(cg), reverse32(cr));
        else
            store32(dst, cb, cg, cr);
    } else {
        __m256i grey = Output == CellOutput::LumaGrey
                           ? lumaGrey32(curve32(b, c), curve32(floorAverage32(ga, gb), c), curve32(r, c))
                           : tenthGrey32(b, ga, gb, r);
        if constexpr (Mirror) grey = reverse32(grey);
        if (bpp == 1)
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst), grey);
        else
            store32(dst, grey, grey, grey);
    }
}

// Both output rows of the cell row at y in one sweep, so that the samples they share are
// loaded once.
template <CellOutput Output, bool Mirror>
[[gnu::target("avx2")]] void convertCellRowAvx2(const PixelTaps (&taps)[2][2], const uint8_t *mosaic, int width, int y,
                                                int c, uint8_t *top, uint8_t *bottom, int bpp) {
    const PixelTaps topTaps[2] = {taps[0][0], taps[0][1]}, bottomTaps[2] = {taps[1][0], taps[1][1]};
    int x = 0;
    for (; x + 32 <= width; x += 32) {
        convert32<Output, Mirror>(topTaps, mosaic, width, y, x, c, top, bpp);
        convert32<Output, Mirror>(bottomTaps, mosaic, width, y, x, c, bottom, bpp);
    }
    convertRowSsse3(taps[0], mosaic, width, y, x, Output, c, top, bpp, Mirror);
    convertRowSsse3(taps[1], mosaic, width, y, x, Output, c, bottom, bpp, Mirror);
}

using CellRowConverter = void (*)(const PixelTaps (&)[2][2], const uint8_t *, int, int, int, uint8_t *, uint8_t *, int);

template <CellOutput Output>
CellRowConverter cellRowConverter(bool mirror) {
    return mirror ? convertCellRowAvx2<Output, true> : convertCellRowAvx2<Output, false>;
}

CellRowConverter cellRowConverter(CellOutput output, bool mirror) {
    switch (output) {
    case CellOutput::Rgb: return cellRowConverter<CellOutput::Rgb>(mirror);
    case CellOutput::LumaGrey: return cellRowConverter<CellOutput::LumaGrey>(mirror);
    case CellOutput::TenthGrey: break;
    }
    return cellRowConverter<CellOutput::TenthGrey>(mirror);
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
    const CellRowConverter avx2 = simdLevel() == SimdLevel::Avx2 ? cellRowConverter(output, mirror) : nullptr;
    for (int y = 0; y + 2 < height; y += 2) {
        uint8_t *top = outputRow(picture, y, width, height, bytesPerPixel, orientation);
        uint8_t *bottom = outputRow(picture, y + 1, width, height, bytesPerPixel, orientation);
        if (avx2 != nullptr) {
            avx2(taps, mosaic, width, y, c, top, bottom, bytesPerPixel);
        } else {
            convertRowSsse3(taps[0], mosaic, width, y, 0, output, c, top, bytesPerPixel, mirror);
            convertRowSsse3(taps[1], mosaic, width, y, 0, output, c, bottom, bytesPerPixel, mirror);
        }
    }
    repeatEdgeRow(picture, width, height, bytesPerPixel, orientation);
}

}  // namespace zel::camlib
