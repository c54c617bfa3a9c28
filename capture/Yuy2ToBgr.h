#pragma once
// Conversion of a YUY2 driver frame into 24-bit blue-green-red rows stored bottom row first.
//
// The source holds height rows of 2 * width bytes, top row first, in groups (Y0, U, Y1, V)
// of two pixels sharing one colour pair. Destination row r (rows of 3 * width bytes) comes
// from source row height - 1 - r. With u = U - 128 and v = V - 128 each pixel is
//   blue  = Y + 1.771 * u
//   green = Y - 0.3456 * u - 0.7145 * v
//   red   = Y + 1.4022 * v
// computed in double precision, rounded by adding 0.5 and truncating, limited to 0..255.
// An odd width ends each row in half a group (Y0, U); its pixel is converted with V = 128.
#include <cstdint>

namespace zel::capture {

// The path of the level in use (platform/sys/SimdDispatch.h): AVX2, else SSSE3, else the
// tables, or the reference. All paths give the same bytes.
void yuy2ToBgr(int width, int height, const uint8_t *source, uint8_t *destination);

// The plain double-precision formula, pixel by pixel.
void yuy2ToBgrReference(int width, int height, const uint8_t *source, uint8_t *destination);

// Integer conversion through per-colour tables (x86 only, where it is the SSE2 level).
void yuy2ToBgrSse2(int width, int height, const uint8_t *source, uint8_t *destination);

// Eight groups at a time with SSSE3 in 16-bit lanes (x86 only).
void yuy2ToBgrSsse3(int width, int height, const uint8_t *source, uint8_t *destination);

// Sixteen groups at a time with AVX2 in 16-bit lanes (x86 only).
void yuy2ToBgrAvx2(int width, int height, const uint8_t *source, uint8_t *destination);

// One group through the reference formula: writes `pixels` (1 or 2) pixels.
void yuy2GroupReference(int y0, int u, int y1, int v, uint8_t *destination, int pixels);

}  // namespace zel::capture
