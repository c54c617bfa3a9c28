// The 24-bit quarter turn four rows by four pixels at a time: each row's four pixels widen
// to 32-bit lanes, a 4 x 4 transpose gathers each source column, and the column narrows
// back to 12 bytes stored exactly into its new row. Tiles read 16 bytes of a row, so the
// last columns of a row and the rows that do not fill a tile go through the pixel rule.
#include <tmmintrin.h>

#include <algorithm>
#include <cstring>

#include "capture/Bgr24QuarterTurn.h"
#include "capture/Bgr24QuarterTurnRows.h"

namespace zel::capture {

namespace {

// Blocks of 64 pixels: a block's part of a new row is three whole cache lines.
constexpr int kTurnBlock = 64;

inline void transpose(__m128i &r0, __m128i &r1, __m128i &r2, __m128i &r3) {
    const __m128i t0 = _mm_unpacklo_epi32(r0, r1), t1 = _mm_unpacklo_epi32(r2, r3);
    const __m128i t2 = _mm_unpackhi_epi32(r0, r1), t3 = _mm_unpackhi_epi32(r2, r3);
    r0 = _mm_unpacklo_epi64(t0, t1);
    r1 = _mm_unpackhi_epi64(t0, t1);
    r2 = _mm_unpacklo_epi64(t2, t3);
    r3 = _mm_unpackhi_epi64(t2, t3);
}

inline void store12(uint8_t *d, __m128i v) {
    _mm_storel_epi64(reinterpret_cast<__m128i *>(d), v);
    const uint32_t last = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
    std::memcpy(d + 8, &last, 4);
}

// Rows y .. y + 3 by columns x .. x + 3.
template <bool Ninety>
inline void turnTile(const uint8_t *src, size_t from, int w, int h, uint8_t *to, size_t into, int y, int x) {
    const __m128i widen = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i narrow = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    __m128i r[4];
    for (int p = 0; p < 4; ++p) {
        const uint8_t *s = src + static_cast<size_t>(y + p) * from + static_cast<size_t>(x) * 3;
        // The 90 turn puts the rows in reverse along the new row.
        r[Ninety ? 3 - p : p] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s)), widen);
    }
    transpose(r[0], r[1], r[2], r[3]);
    const size_t column = static_cast<size_t>(Ninety ? h - 4 - y : y) * 3;
    for (int j = 0; j < 4; ++j) {
        uint8_t *d = to + static_cast<size_t>(Ninety ? x + j : w - 1 - x - j) * into + column;
        store12(d, _mm_shuffle_epi8(r[j], narrow));
    }
}

template <bool Ninety>
void turnAll(const uint8_t *src, size_t from, int w, int h, uint8_t *to, size_t into) {
    const int tiledRows = h & ~3;
    // A tile reads 16 bytes from its first column: 4 bytes past its pixels stay in the row.
    const int tiledColumns = w >= 6 ? (w - 2) & ~3 : 0;
    for (int by = 0; by < tiledRows; by += kTurnBlock)
        for (int bx = 0; bx < tiledColumns; bx += kTurnBlock) {
            const int ey = std::min(by + kTurnBlock, tiledRows), ex = std::min(bx + kTurnBlock, tiledColumns);
            for (int x = bx; x < ex; x += 4)
                for (int y = by; y < ey; y += 4) turnTile<Ninety>(src, from, w, h, to, into, y, x);
        }
    turn24::turnPixels<Ninety>(src, from, w, h, to, into, tiledRows, h, 0, w);
    turn24::turnPixels<Ninety>(src, from, w, h, to, into, 0, tiledRows, tiledColumns, w);
}

}  // namespace

void bgr24QuarterTurnSsse3(const uint8_t *source, size_t from, int w, int h, uint8_t *to, size_t into, bool ninety) {
    if (ninety) turnAll<true>(source, from, w, h, to, into);
    else turnAll<false>(source, from, w, h, to, into);
}

}  // namespace zel::capture
