#pragma once
// Writes a bottom-up picture (24-bit blue-green-red or 8-bit grey) as a BMP file: 14-byte
// file header, 40-byte information header, a grey palette for 8 bits, rows padded to four
// bytes. Paths are in the Windows form of the system's interfaces (platform/files/PathMapper);
// a file that cannot be opened is silently not written.
#include <cstdint>

namespace zel::camlib {

// Writes the picture; false when the file could not be written (callers ignore it).
bool writeBmp(const uint8_t *picture, const char *path, int width, int height, int bitsPerPixel);

}  // namespace zel::camlib
