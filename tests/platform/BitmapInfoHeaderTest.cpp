/*
 * Checks the little-endian store and load helpers and BitmapInfoHeader's size arithmetic and
 * serialisation. Stride rounds width times bits per pixel up to whole bytes and then to a multiple
 * of four, and paletteEntries gives 256 entries at 8 bits, 16 at 4 and none at 24. Encoding must
 * yield exactly the memory of the window layer's BITMAPINFOHEADER and of the struct itself, so
 * decode restores it byte for byte.
 */
#include "platform/image/BitmapInfoHeader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/image/LittleEndian.h"
#include "zel/window.h"

namespace zel::image {
namespace {

TEST(LittleEndianTest, StoresAndLoadsLowByteFirstAtAnyAlignment) {
    uint8_t bytes[7] = {};
    storeLe32(bytes + 1, 0x11223344u);
    storeLe16(bytes + 5, 0xA1B2);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 7), (std::vector<uint8_t>{0, 0x44, 0x33, 0x22, 0x11, 0xB2, 0xA1}));
    EXPECT_EQ(loadLe32(bytes + 1), 0x11223344u);
    EXPECT_EQ(loadLe16(bytes + 5), 0xA1B2);
}

TEST(BitmapInfoHeaderTest, StridePadsWholePixelsToFourBytes) {
    struct Case {
        int width, bits;
        size_t stride;
    };
    // Worked cases: 9 pixels at 4 bits is 36 bits, rounded up to 5 bytes and padded to 8; 5 pixels
    // at 24 bits is 15 bytes, padded to 16.
    for (const Case c :
         {Case{1, 24, 4}, Case{2, 24, 8}, Case{3, 24, 12}, Case{5, 24, 16}, Case{1, 8, 4}, Case{4, 8, 4}, Case{5, 8, 8},
          Case{3, 16, 8}, Case{3, 32, 12}, Case{1, 4, 4}, Case{9, 4, 8}, Case{0, 24, 0}}) {
        EXPECT_EQ(BitmapInfoHeader::stride(c.width, c.bits), c.stride) << c.width << " x " << c.bits;
    }
    EXPECT_EQ(BitmapInfoHeader::paletteEntries(8), 256);
    EXPECT_EQ(BitmapInfoHeader::paletteEntries(4), 16);
    EXPECT_EQ(BitmapInfoHeader::paletteEntries(24), 0);
}

TEST(BitmapInfoHeaderTest, EncodesTheDrawingLayoutAndDecodesItBack) {
    BitmapInfoHeader h = BitmapInfoHeader::forPicture(5, 3, 8);
    // 8 is the padded stride of 5 pixels at 8 bits, times the 3 rows.
    EXPECT_EQ(h.sizeImage, 8u * 3u);
    // Changed after forPicture, so sizeImage was already computed from the positive height.
    h.height = -3;
    h.xPelsPerMeter = 2835;
    EXPECT_EQ(h.clrUsed, 256u);
    EXPECT_EQ(h.clrImportant, 256u);
    uint8_t stored[BitmapInfoHeader::bytes];
    h.encode(stored);
    // The stored form is the in-memory layout the window layer's drawing functions take.
    BITMAPINFOHEADER drawing;
    static_assert(sizeof drawing == BitmapInfoHeader::bytes);
    std::memcpy(&drawing, stored, sizeof drawing);
    EXPECT_EQ(drawing.biSize, 40u);
    EXPECT_EQ(drawing.biWidth, 5);
    EXPECT_EQ(drawing.biHeight, -3);
    EXPECT_EQ(drawing.biPlanes, 1);
    EXPECT_EQ(drawing.biBitCount, 8);
    EXPECT_EQ(drawing.biXPelsPerMeter, 2835);
    EXPECT_EQ(drawing.biClrUsed, 256u);
    // Passes only if the struct's own memory equals its little-endian encoding, with no padding
    // between fields.
    EXPECT_EQ(std::memcmp(&h, stored, sizeof stored), 0);
    const BitmapInfoHeader back = BitmapInfoHeader::decode(stored);
    EXPECT_EQ(std::memcmp(&back, &h, sizeof h), 0);
}

}  // namespace
}  // namespace zel::image
