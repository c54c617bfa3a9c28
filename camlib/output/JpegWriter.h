#pragma once
// Writes a bottom-up picture (24-bit blue-green-red, 32-bit with a fourth byte, or 8-bit
// grey) as a baseline JPEG through libjpeg: three RGB components, library defaults, the
// given quality with baseline-compatible tables, default JFIF header. Failures are shown
// through the message-box service ("MV" when the file cannot be opened, "JPEG Fatal Error"
// with the encoder's text); the partial file is closed and nothing leaks.
#include <cstdint>

namespace zel::camlib {

// Paths are in the Windows form of the system's interfaces (platform/files/PathMapper).
// True when the file was written completely; callers of the library ignore it.
bool writeJpeg(const char *path, const uint8_t *picture, int width, int height, int bitsPerPixel, int quality);

// The same with the rows turned top-down and made red-green-blue in copies first: the
// plain reference of the fast path, which hands 24-bit rows to the encoder as they are.
bool writeJpegScalar(const char *path, const uint8_t *picture, int width, int height, int bitsPerPixel, int quality);
bool writeJpegFast(const char *path, const uint8_t *picture, int width, int height, int bitsPerPixel, int quality);

// Quality of the exported JPEG calls: values outside 0..100 become 50.
inline int exportQuality(int quality) { return quality > 100 || quality < 0 ? 50 : quality; }

}  // namespace zel::camlib
