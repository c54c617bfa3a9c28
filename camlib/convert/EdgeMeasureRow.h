#pragma once
// The 3x3 edge measure of one row of a 16-bit sum plane, packed: marks the columns
// 1 .. width-2 whose measure exceeds a threshold. Shared by the Sharp chain and the still
// interpolation. Terms and sum saturate at 32767 as in the plane filters.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace zel::camlib::edge {

// The measure of column x from the rows above, at and below it. Internal to each file that
// includes it, so that each level keeps its own copy.
namespace {
inline int measureAt(const int16_t *a, const int16_t *m, const int16_t *b, int x) {
    const int box = a[x - 1] + a[x] + a[x + 1] + m[x - 1] + m[x] + m[x + 1] + b[x - 1] + b[x] + b[x + 1];
    int e = 0;
    for (const int16_t *r : {a, m, b})
        for (int j = -1; j <= 1; ++j) e = std::min(32767, e + std::abs(9 * r[x + j] - box));
    return e;
}
}  // namespace

// mask[x] = -1 where the measure exceeds threshold, else 0, for x = 1 .. width-2; one
// function per level (x86 only).
void markRowSsse3(const int16_t *a, const int16_t *m, const int16_t *b, int16_t *mask, int width, int threshold);
void markRowAvx2(const int16_t *a, const int16_t *m, const int16_t *b, int16_t *mask, int width, int threshold);

}  // namespace zel::camlib::edge
