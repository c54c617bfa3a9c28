#pragma once
// The 40-byte information header of a device-independent bitmap, as drivers describe their
// frames, as the drawing functions take it and as BMP files store it (little-endian,
// naturally aligned, the same layout as BITMAPINFOHEADER of zel/window.h).
#include <cstddef>
#include <cstdint>
#include "zel/export.h"

namespace zel::image {

// A BMP file starts with a 14-byte file header; the information header follows it.
inline constexpr size_t bmpFileHeaderBytes = 14;

struct ZEL_PLATFORM_API BitmapInfoHeader {
    static constexpr size_t bytes = 40;

    uint32_t size = bytes;
    int32_t width = 0;
    int32_t height = 0;  // positive: the first stored row is the bottom row
    uint16_t planes = 1;
    uint16_t bitCount = 0;
    uint32_t compression = 0;  // 0 uncompressed; a four-character code for YUY2 frames
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;

    // Bytes of one stored row: whole pixels padded to four bytes.
    static size_t stride(int width, int bitsPerPixel) {
        return (static_cast<size_t>(bitsPerPixel) * static_cast<size_t>(width) + 31) / 32 * 4;
    }
    // Entries of the colour table a depth needs: 256 for 8 bits, 16 for 4, none above.
    static int paletteEntries(int bitsPerPixel) { return bitsPerPixel == 8 ? 256 : bitsPerPixel == 4 ? 16 : 0; }

    // An uncompressed bottom-up picture with its image size and, for 8 bits, a full
    // 256-colour table.
    static BitmapInfoHeader forPicture(int width, int height, int bitsPerPixel);

    // The header as a file stores it, and back; decode reads `bytes` bytes.
    void encode(uint8_t *out) const;
    static BitmapInfoHeader decode(const uint8_t *in);
};
static_assert(sizeof(BitmapInfoHeader) == BitmapInfoHeader::bytes);

}  // namespace zel::image
