#pragma once
// Quarter turn of a 24-bit picture of w x h pixels, rows `from` bytes apart, into rows
// `into` bytes apart (the turned picture is h wide and w tall): 90 takes (x, y) to
// (h - 1 - y, x), 270 to (y, w - 1 - x). Only the pixels of the turned picture are written;
// the bytes after each new row's last pixel are left alone.
#include <cstddef>
#include <cstdint>

namespace zel::capture {

// The path of the level in use (platform/sys/SimdDispatch.h); all paths give the same bytes.
void bgr24QuarterTurn(const uint8_t *source, size_t from, int w, int h, uint8_t *to, size_t into, bool ninety);

// The plain reference: pixel by pixel in square blocks that stay in the cache.
void bgr24QuarterTurnReference(const uint8_t *source, size_t from, int w, int h, uint8_t *to, size_t into, bool ninety);

// Four rows by four pixels at a time with SSSE3 (x86 only).
void bgr24QuarterTurnSsse3(const uint8_t *source, size_t from, int w, int h, uint8_t *to, size_t into, bool ninety);

}  // namespace zel::capture
