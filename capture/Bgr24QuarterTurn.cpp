#include "capture/Bgr24QuarterTurn.h"

#include <algorithm>

#include "capture/Bgr24QuarterTurnRows.h"
#include "platform/image/LittleEndian.h"
#include "platform/sys/SimdDispatch.h"

namespace zel::capture {

namespace {

using turn24::kTurnBlock;

using image::loadLe32;
using image::storeLe32;

// 24-bit quarter turn: 90 takes (x, y) to (h - 1 - y, x), 270 to (y, w - 1 - x); the new
// rows are h pixels of `into` bytes. Each new row is written from left to right, a pixel as
// 4 bytes whose last byte the next pixel overwrites (hence the order of the blocks); the
// last column of the new rows and the last column of the old ones move 3 bytes at a time,
// so that nothing outside the rows is touched.
template <bool Ninety>
void turnQuarter24(const uint8_t *src, size_t from, int w, int h, uint8_t *to, size_t into) {
    const int blocks = (h + kTurnBlock - 1) / kTurnBlock;
    for (int n = 0; n < blocks; ++n) {
        const int by = (Ninety ? blocks - 1 - n : n) * kTurnBlock;
        const int ey = std::min(by + kTurnBlock, h);
        for (int bx = 0; bx < w; bx += kTurnBlock) {
            const int ex = std::min(bx + kTurnBlock, w);
            for (int x = bx; x < ex; ++x) {
                // The pixels of this block column, in the order of their new places.
                const uint8_t *column = src + static_cast<size_t>(x) * 3;
                uint8_t *p = to + static_cast<size_t>(Ninety ? x : w - 1 - x) * into +
                             static_cast<size_t>(Ninety ? h - ey : by) * 3;
                auto source = [&](int k) { return column + static_cast<size_t>(Ninety ? ey - 1 - k : by + k) * from; };
                // The last new column is the last pixel of the last block in writing order.
                const int count = ey - by;
                const int wide = x == w - 1 ? 0 : count - ((Ninety ? by == 0 : ey == h) ? 1 : 0);
                int k = 0;
                for (; k < wide; ++k, p += 3) storeLe32(p, loadLe32(source(k)));
                for (; k < count; ++k, p += 3) {
                    const uint8_t *s = source(k);
                    p[0] = s[0];
                    p[1] = s[1];
                    p[2] = s[2];
                }
            }
        }
    }
}

}  // namespace

void bgr24QuarterTurnReference(const uint8_t *source, size_t from, int w, int h, uint8_t *to, size_t into,
                               bool ninety) {
    if (ninety) turnQuarter24<true>(source, from, w, h, to, into);
    else turnQuarter24<false>(source, from, w, h, to, into);
}

namespace {
const SimdOperation<decltype(bgr24QuarterTurnReference)> kBgr24QuarterTurn{
    "bgr24QuarterTurn",
    {
        {SimdLevel::Scalar, bgr24QuarterTurnReference},
#if ZEL_SIMD_X86
        {SimdLevel::Ssse3, bgr24QuarterTurnSsse3},
#endif
    }};
}  // namespace

void bgr24QuarterTurn(const uint8_t *source, size_t from, int w, int h, uint8_t *to, size_t into, bool ninety) {
    kBgr24QuarterTurn(source, from, w, h, to, into, ninety);
}

}  // namespace zel::capture
