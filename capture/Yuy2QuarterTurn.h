#pragma once
// Quarter turn of a YUY2 picture (groups Y0, U, Y1, V of two pixels) of even width w and
// even height h, rows `from` bytes apart, into rows `into` bytes apart (the turned picture
// is h wide and w tall). Two rows by one group become two groups of one new column pair,
// each keeping the colour samples of one source row. With A, U0, B, V0 from row 2i and
// C, U1, D, V1 from row 2i + 1:
//   90: new row 2g + 1, group h/2 - 1 - i = (D, U0, B, V0); new row 2g = (C, U1, A, V1).
//   270: new row w - 1 - 2g, group i = (A, U0, C, V0); new row w - 2 - 2g = (B, U1, D, V1).
// Only the groups of the turned picture are written.
#include <cstddef>
#include <cstdint>

namespace zel::capture {

// The path of the level in use (platform/sys/SimdDispatch.h); all paths give the same bytes.
void yuy2QuarterTurn(const uint8_t *source, size_t from, int w, int h, uint8_t *to, size_t into, bool ninety);

// The plain reference: group by group, in square blocks that stay in the cache.
void yuy2QuarterTurnReference(const uint8_t *source, size_t from, int w, int h, uint8_t *to, size_t into, bool ninety);

// Four row pairs by four groups at a time with SSE2 (x86 only).
void yuy2QuarterTurnSse2(const uint8_t *source, size_t from, int w, int h, uint8_t *to, size_t into, bool ninety);

}  // namespace zel::capture
