/*
 * Exercises DibImage through its public surface: stride and file-image sizes, the BMP headers
 * writeTo produces, loading driver frames with and without palettes, refusing bad frames, quarter
 * turns at 24, 16, 8 and 4 bits, placing turned strips, cutting out clipped rectangles and writing
 * files. Helpers build images of random bytes and read back whole buffers, used row bytes and
 * little-endian header fields. Many tests check one path against another: load then turn against
 * loading turned, turn against placeTurnedRows strip by strip, and cutOut then writeTo against
 * writePartTo.
 */
#include "capture/DibImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <span>
#include <vector>

using namespace zel::capture;

namespace {

// Little-endian 32-bit field at byte offset at; the last byte is widened to uint32_t before the
// shift by 24, since a promoted int would overflow for bytes of 0x80 and more.
uint32_t read32(const std::vector<uint8_t> &b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
// Little-endian 16-bit field at byte offset at.
uint16_t read16(const std::vector<uint8_t> &b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// An image of random bytes (padding included).
DibImage randomImage(int width, int height, int bits, unsigned seed) {
    // Padding bytes are randomised too, so a 5 x 3 24-bit image fills 16 * 3 = 48 bytes and any
    // comparison through pixels() also covers padding.
    const size_t bytes = DibImage::stride(width, bits) * height;
    auto data = std::make_unique<uint8_t[]>(bytes);
    std::mt19937 rng(seed);
    for (size_t i = 0; i < bytes; ++i) data[i] = static_cast<uint8_t>(rng());
    return DibImage(width, height, bits, std::move(data));
}

// The whole pixel buffer, row padding included: stride * height bytes in buffer row order.
std::vector<uint8_t> pixels(const DibImage &image) {
    return {image.bits(), image.bits() + image.stride() * image.height()};
}

// The pixel bytes of every row without the row padding.
std::vector<uint8_t> rowBytes(const DibImage &image) {
    std::vector<uint8_t> out;
    // Bytes a row really uses, rounded up to whole bytes: 5 pixels at 4 bits give (20 + 7) / 8 =
    // 3. Turns may rewrite padding, so tests that turn random images compare these bytes only.
    const size_t used = (static_cast<size_t>(image.width()) * image.bitsPerPixel() + 7) / 8;
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t *row = image.bits() + y * image.stride();
        out.insert(out.end(), row, row + used);
    }
    return out;
}

// EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning void.
std::vector<uint8_t> fileImage(const DibImage &image) {
    std::vector<uint8_t> out(image.fileImageSize());
    EXPECT_TRUE(image.writeTo(out.data()));
    return out;
}

// Address of pixel (x, y) in buffer coordinates, 3 bytes a pixel.
const uint8_t *pixel24(const DibImage &image, int x, int y) { return image.bits() + y * image.stride() + x * 3; }

// Only the size, depth and colour count are set; the other fields keep BitmapInfoHeader's own
// initial values.
BitmapInfoHeader header(int width, int height, int bits, uint32_t colours = 0) {
    BitmapInfoHeader h;
    h.width = width;
    h.height = height;
    h.bitCount = static_cast<uint16_t>(bits);
    h.clrUsed = colours;
    return h;
}

}  // namespace

// Rows round up to 4 bytes: 1 x 1 x 24 uses 3 bytes, stride 4, file 54 + 4 = 58. 2048 x 1536 gives
// 54 + 6144 * 1536 = 9437238. 8 bits add a 1024-byte palette and 4 bits a 64-byte one; 16 bits add
// none.
TEST(DibImage, StrideAndFileImageSize) {
    struct Case {
        int width, height, bits;
        size_t stride, fileSize;
    };
    const Case cases[] = {
        {2048, 1536, 24, 6144, 9437238}, {1536, 2048, 24, 4608, 9437238}, {1, 1, 24, 4, 58},
        {5, 3, 24, 16, 54 + 48},         {3, 2, 8, 4, 54 + 1024 + 8},     {5, 1, 4, 4, 54 + 64 + 4},
        {3, 2, 16, 8, 54 + 16},
    };
    for (const Case &c : cases) {
        const DibImage image = randomImage(c.width, c.height, c.bits, 1);
        EXPECT_EQ(image.stride(), c.stride) << c.width << "x" << c.height << "x" << c.bits;
        EXPECT_EQ(image.fileImageSize(), c.fileSize) << c.width << "x" << c.height << "x" << c.bits;
    }
    // A default-built image has no file image at all, not even headers.
    EXPECT_EQ(DibImage().fileImageSize(), 0u);
}

// 5 x 3 x 24: file size 54 + 16 * 3, pixel offset 54, header size 40, one plane, then six zero
// fields from offset 30 to 53, and the pixel buffer copied as it stands.
TEST(DibImage, FileImageHeaders) {
    const DibImage image = randomImage(5, 3, 24, 2);
    const std::vector<uint8_t> b = fileImage(image);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(read32(b, 2), 54u + 48u);
    EXPECT_EQ(read32(b, 6), 0u);
    EXPECT_EQ(read32(b, 10), 54u);
    EXPECT_EQ(read32(b, 14), 40u);
    EXPECT_EQ(read32(b, 18), 5u);
    EXPECT_EQ(read32(b, 22), 3u);
    EXPECT_EQ(read16(b, 26), 1);
    EXPECT_EQ(read16(b, 28), 24);
    for (size_t at = 30; at < 54; at += 4) EXPECT_EQ(read32(b, at), 0u) << at;
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54, b.end()), pixels(image));
}

// The file image always carries 1024 palette bytes: the 8 listed ones come first and the remaining
// 1016 are zero, so the pixel offset is 54 + 1024.
TEST(DibImage, EightBitFileImageCarriesTheWholePalette) {
    // A frame listing 2 colours: the palette is read from its start, the pixels follow.
    std::vector<uint8_t> frame = {1, 2, 3, 0, 4, 5, 6, 0, /* pixels */ 0, 1, 1, 0, 1, 0, 0, 0};
    DibImage image;
    ASSERT_TRUE(image.load(frame, header(3, 2, 8, 2)));
    const std::vector<uint8_t> b = fileImage(image);
    ASSERT_EQ(b.size(), 54u + 1024u + 8u);
    EXPECT_EQ(read32(b, 10), 54u + 1024u);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54, b.begin() + 62),
              std::vector<uint8_t>(frame.begin(), frame.begin() + 8));
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 62, b.begin() + 54 + 1024), std::vector<uint8_t>(1024 - 8, 0));
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54 + 1024, b.end()),
              std::vector<uint8_t>(frame.begin() + 8, frame.end()));
}

// A 16-bit frame loads with no palette; the same frame read as 2 x 2 x 24 (stride 8, 16 bytes)
// takes only its leading bytes.
TEST(DibImage, LoadsDriverFrames) {
    std::vector<uint8_t> frame(DibImage::stride(4, 16) * 2);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i);
    DibImage image;
    ASSERT_TRUE(image.load(frame, header(4, 2, 16)));
    EXPECT_EQ(image.bitsPerPixel(), 16);
    EXPECT_EQ(image.palette(), nullptr);
    EXPECT_EQ(pixels(image), frame);

    ASSERT_TRUE(image.load(frame, header(2, 2, 24)));
    EXPECT_EQ(image.width(), 2);
    EXPECT_EQ(pixels(image), std::vector<uint8_t>(frame.begin(), frame.begin() + 16));
}

// 32 and 1 bits, zero width and negative height are refused; 47 bytes is one short of 4 rows of
// 12; an 8-bit frame with clrUsed 0 needs 1024 palette bytes plus 16 pixel bytes. Each case starts
// from a non-empty image, so a failed load must clear what was there, after which turn and writeTo
// refuse.
TEST(DibImage, RefusedFramesLeaveTheImageEmpty) {
    const std::vector<uint8_t> frame(4096, 7);
    struct Case {
        BitmapInfoHeader header;
        size_t bytes;
    };
    const Case cases[] = {
        {header(4, 4, 32), frame.size()},  // unsupported depth
        {header(4, 4, 1), frame.size()},   {header(0, 4, 24), frame.size()},
        {header(4, -4, 24), frame.size()}, {header(4, 4, 24), 47},  // shorter than 4 rows of 12 bytes
        {header(4, 4, 8), 1024 + 15},
    };
    for (const Case &c : cases) {
        DibImage image = randomImage(2, 2, 24, 3);
        EXPECT_FALSE(image.load({frame.data(), c.bytes}, c.header));
        EXPECT_TRUE(image.empty());
        EXPECT_EQ(image.width(), 0);
        EXPECT_FALSE(image.turn(90));
        EXPECT_FALSE(image.writeTo(nullptr));
    }
}

// Each map sends a source pixel (x, y) in buffer coordinates to its place in the turned buffer; 45
// is expected to turn like 270.
TEST(DibImage, TurnsTwentyFourBitImagesPixelByPixel) {
    using Map = std::function<std::pair<int, int>(int x, int y, int w, int h)>;
    struct Case {
        int angle;
        bool swaps;
        Map map;
    };
    const Case cases[] = {
        {90, true,
         [](int x, int y, int, int h) {
             // By 90 on 5 x 3, source (0, 0) lands at (2, 0) of the 3-wide turned image.
             return std::pair{h - 1 - y, x};
         }},
        {180, false,
         [](int x, int y, int w, int h) {
             return std::pair{w - 1 - x, h - 1 - y};
         }},
        {270, true,
         [](int x, int y, int w, int) {
             return std::pair{y, w - 1 - x};
         }},
        {45, true,
         [](int x, int y, int w, int) {
             return std::pair{y, w - 1 - x};
         }},
    };
    for (const Case &c : cases) {
        // 5 x 3 rows use 15 of 16 bytes; 70 x 33 rows use 210 of 212.
        for (auto [w, h] : {std::pair{5, 3}, std::pair{70, 33}}) {  // padded rows; more than one block
            const DibImage original = randomImage(w, h, 24, 4);
            // Same seed as original, so original holds the bytes turned had before the turn.
            DibImage turned = randomImage(w, h, 24, 4);
            ASSERT_TRUE(turned.turn(c.angle));
            EXPECT_EQ(turned.width(), c.swaps ? h : w);
            EXPECT_EQ(turned.height(), c.swaps ? w : h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    auto [tx, ty] = c.map(x, y, w, h);
                    ASSERT_EQ(std::memcmp(pixel24(original, x, y), pixel24(turned, tx, ty), 3), 0)
                        << c.angle << " " << x << "," << y;
                }
            // Row padding is zero.
            for (int y = 0; y < turned.height(); ++y)
                for (size_t i = turned.width() * 3u; i < turned.stride(); ++i)
                    EXPECT_EQ(turned.bits()[y * turned.stride() + i], 0) << c.angle;
        }
    }
}

// placeTurnedRows writes count source rows starting at row first into an image already reshaped to
// the turned size; fed strip after strip it must match turn exactly.
TEST(DibImage, RowsPlacedTurnedAFewAtATimeGiveTheTurnedPicture) {
    // Strips of every height, padded and unpadded turned rows, the last strip cut short.
    struct Case {
        int width, height, strip;
    };
    // Strips of 7 over 33 rows leave a last strip of 5; 32 over 40 leaves 8; 71 over 71 is one
    // strip; 1 over 3 places row by row.
    for (const Case &c : {Case{70, 33, 7}, Case{5, 3, 1}, Case{64, 40, 32}, Case{33, 71, 71}}) {
        for (int angle : {90, 270}) {
            const DibImage original = randomImage(c.width, c.height, 24, 6);
            DibImage expected = randomImage(c.width, c.height, 24, 6);
            ASSERT_TRUE(expected.turn(angle));
            DibImage placed;
            ASSERT_TRUE(placed.reshape(c.height, c.width, 24));
            // pixels() compares padding too and turn leaves padding zero, so the placed buffer is
            // cleared first.
            std::memset(placed.bits(), 0, placed.stride() * placed.height());
            for (int first = 0; first < c.height; first += c.strip) {
                const int count = std::min(c.strip, c.height - first);
                placed.placeTurnedRows(original.bits() + first * original.stride(), original.stride(), first, count,
                                       c.width, c.height, angle);
            }
            EXPECT_EQ(pixels(placed), pixels(expected)) << c.width << "x" << c.height << " by " << angle;
        }
    }
}

// The target is prefilled with 0xAA and sized for the whole image, the largest a part can need; a
// rectangle clipped to nothing must report 0 bytes, as the empty cut does.
TEST(DibImage, PartsWrittenAsFileImagesEqualTheCutOuts) {
    const DibImage image = randomImage(37, 21, 24, 8);
    struct Case {
        int left, top, right, bottom;
    };
    for (const Case &c :
         {Case{0, 0, 37, 21}, Case{3, 4, 20, 19}, Case{-5, -5, 50, 50}, Case{10, 10, 10, 15}, Case{40, 0, 50, 5}}) {
        const DibImage cut = image.cutOut(c.left, c.top, c.right, c.bottom);
        std::vector<uint8_t> written(image.fileImageSize(), 0xAA);
        const size_t bytes = image.writePartTo(written.data(), c.left, c.top, c.right, c.bottom);
        ASSERT_EQ(bytes, cut.fileImageSize()) << c.left << "," << c.top;
        if (cut.empty()) continue;
        written.resize(bytes);
        EXPECT_EQ(written, fileImage(cut)) << c.left << "," << c.top;
    }
}

// A 32 x 24 frame fits the storage left by 64 x 48, so bits() keeps its address; a failed load
// releases storage entirely.
TEST(DibImage, ReusedImagesKeepTheirStorageAndAnswerAsNew) {
    // A smaller picture fits the storage of a larger one; a failed load leaves an empty image.
    DibImage image;
    std::vector<uint8_t> frame(64 * 48 * 2, 7);
    ASSERT_TRUE(image.load(frame, header(64, 48, 16)));
    const uint8_t *storage = image.bits();
    // Two turns swap the storage with the spare and back.
    ASSERT_TRUE(image.turn(90));
    ASSERT_TRUE(image.turn(270));
    ASSERT_TRUE(image.load(std::span(frame).first(32 * 24 * 2), header(32, 24, 16)));
    EXPECT_EQ(image.bits(), storage);
    EXPECT_EQ(image.width(), 32);
    EXPECT_FALSE(image.load(std::span(frame).first(10), header(32, 24, 16)));
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(image.bits(), nullptr);
    EXPECT_EQ(image.fileImageSize(), 0u);
    DibImage moved = std::move(image);
    EXPECT_TRUE(moved.empty());
    ASSERT_TRUE(moved.reshape(4, 2, 24));
    EXPECT_EQ(moved.width(), 4);
    // Reshaping to 8 bits is refused and leaves the image empty.
    EXPECT_FALSE(moved.reshape(4, 2, 8));
    EXPECT_TRUE(moved.empty());
}

// With clrUsed 0 an 8-bit frame carries a full 256-entry palette ahead of its pixels, as the
// refused 1024 + 15 byte case also implies.
TEST(DibImage, LoadingTurnedEqualsLoadingThenTurning) {
    std::mt19937 random(9);
    struct Case {
        int width, height, bits;
    };
    for (const Case &c : {Case{70, 34, 16}, Case{9, 5, 16}, Case{33, 17, 24}, Case{12, 7, 8}}) {
        const size_t paletteBytes = c.bits == 8 ? 256 * 4 : 0;
        std::vector<uint8_t> frame(paletteBytes + DibImage::stride(c.width, c.bits) * c.height);
        for (auto &b : frame) b = static_cast<uint8_t>(random());
        for (int angle : {90, 180, 270}) {
            DibImage expected, turned;
            ASSERT_TRUE(expected.load(frame, header(c.width, c.height, c.bits)));
            ASSERT_TRUE(expected.turn(angle));
            ASSERT_TRUE(turned.load(frame, header(c.width, c.height, c.bits), angle));
            EXPECT_EQ(turned.width(), expected.width());
            EXPECT_EQ(pixels(turned), pixels(expected)) << c.bits << "-bit by " << angle;
        }
    }
}

TEST(DibImage, OppositeTurnsGiveBackTheImage) {
    struct Case {
        int width, height, bits;
    };
    // 258 x 130 rows use 774 of 776 bytes; the 16-bit cases have no padding.
    for (const Case &c : {Case{258, 130, 24}, Case{8, 6, 16}, Case{640, 480, 16}}) {
        DibImage image = randomImage(c.width, c.height, c.bits, 5);
        const std::vector<uint8_t> before = rowBytes(image);
        ASSERT_TRUE(image.turn(90));
        ASSERT_TRUE(image.turn(270));
        EXPECT_EQ(rowBytes(image), before) << c.bits;
        ASSERT_TRUE(image.turn(180));
        ASSERT_TRUE(image.turn(180));
        EXPECT_EQ(rowBytes(image), before) << c.bits;
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(image.turn(90));
        EXPECT_EQ(rowBytes(image), before) << c.bits;
    }
}

// 16-bit images turn as groups of two luma bytes sharing a chroma pair. By 90, new row 0 takes
// luma C then A with row 1's pair U, V, and new row 1 takes D then B with row 0's pair u, v.
TEST(DibImage, TurnsYuy2BlocksKeepingColourPairsTogether) {
    // Rows 0: (A U0 B V0), 1: (C U1 D V1).
    const std::vector<uint8_t> frame = {'A', 'u', 'B', 'v', 'C', 'U', 'D', 'V'};
    struct Case {
        int angle;
        std::vector<uint8_t> bits;
    };
    const Case cases[] = {
        {90, {'C', 'U', 'A', 'V', 'D', 'u', 'B', 'v'}},
        {270, {'B', 'U', 'D', 'V', 'A', 'u', 'C', 'v'}},
        {180, {'D', 'U', 'C', 'V', 'B', 'u', 'A', 'v'}},
    };
    for (const Case &c : cases) {
        DibImage image;
        ASSERT_TRUE(image.load(frame, header(2, 2, 16)));
        ASSERT_TRUE(image.turn(c.angle));
        EXPECT_EQ(pixels(image), c.bits) << c.angle;
    }
}

// 4 x 2 x 16 rows are exactly 8 bytes with no padding, so four quarter turns must restore every
// byte.
TEST(DibImage, FourQuarterTurnsOfA4x2Yuy2ImageGiveBackItsBytes) {
    DibImage image = randomImage(4, 2, 16, 6);
    const std::vector<uint8_t> before = pixels(image);
    ASSERT_TRUE(image.turn(90));
    EXPECT_EQ(image.width(), 2);
    EXPECT_EQ(image.height(), 4);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(image.turn(90));
    EXPECT_EQ(image.width(), 4);
    EXPECT_EQ(pixels(image), before);
}

// Width 5 holds two whole pixel pairs and one lone pixel; height 3 holds one row pair. Turned to 3
// x 5 with stride 8, new rows 0 to 3 each get one 4-byte group and row 4 gets nothing.
TEST(DibImage, OddYuy2SizesLeaveTheLastRowAndColumnBlack) {
    DibImage image = randomImage(5, 3, 16, 7);  // groups per row: 2, row pairs: 1
    ASSERT_TRUE(image.turn(90));
    EXPECT_EQ(image.width(), 3);
    EXPECT_EQ(image.height(), 5);
    // The new rows 0..3 carry one group each (the first pixel pair); row 4 and the third pixel stay zero.
    for (int row = 0; row < 5; ++row) {
        const uint8_t *r = image.bits() + row * image.stride();
        if (row == 4) EXPECT_EQ(std::vector<uint8_t>(r, r + image.stride()), std::vector<uint8_t>(image.stride(), 0));
        else EXPECT_EQ(std::vector<uint8_t>(r + 4, r + image.stride()), std::vector<uint8_t>(image.stride() - 4, 0));
    }
}

// Every angle gives the 270 layout. 3 x 2 rows {1,2,3} and {4,5,6} become rows {3,6}, {2,5},
// {1,4}; at 4 bits nibbles 1,2 over 3,4 become 0x24 over 0x13, and the palette stays as loaded.
TEST(DibImage, PaletteImagesAlwaysTurnTheWayOf270) {
    for (int angle : {90, 180, 270}) {
        // 8 bits: (x, y) -> (y, w - 1 - x)
        const std::vector<uint8_t> frame8 = [] {
            std::vector<uint8_t> f(1024, 0);
            const uint8_t rows[] = {1, 2, 3, 0, 4, 5, 6, 0};  // 3 x 2, stride 4
            f.insert(f.end(), std::begin(rows), std::end(rows));
            return f;
        }();
        DibImage image8;
        ASSERT_TRUE(image8.load(frame8, header(3, 2, 8)));
        ASSERT_TRUE(image8.turn(angle));
        EXPECT_EQ(pixels(image8), (std::vector<uint8_t>{3, 6, 0, 0, 2, 5, 0, 0, 1, 4, 0, 0})) << angle;

        // 4 bits, 2 x 2: row 0 pixels (1, 2), row 1 pixels (3, 4).
        std::vector<uint8_t> frame4(64, 0);
        const uint8_t rows4[] = {0x12, 0, 0, 0, 0x34, 0, 0, 0};
        frame4.insert(frame4.end(), std::begin(rows4), std::end(rows4));
        DibImage image4;
        ASSERT_TRUE(image4.load(frame4, header(2, 2, 4)));
        ASSERT_TRUE(image4.turn(angle));
        EXPECT_EQ(pixels(image4), (std::vector<uint8_t>{0x24, 0, 0, 0, 0x13, 0, 0, 0})) << angle;
        EXPECT_EQ(std::memcmp(image4.palette(), frame4.data(), 64), 0);
    }
}

// Buffer row y holds picture row kSize - 1 - y, so byte 0 carries the picture row. Rectangles are
// in picture coordinates, right and bottom exclusive: 90..150 by 95..130 clips to 10 x 5; zero,
// reversed or off-image extents, including top 100 on a 100-row image, give an empty cut.
TEST(DibImage, CutsOutClippedRectangles) {
    // Each pixel holds its picture row (counted from the top) and column.
    constexpr int kSize = 100;
    auto bits = std::make_unique<uint8_t[]>(DibImage::stride(kSize, 24) * kSize);
    DibImage image(kSize, kSize, 24, std::move(bits));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            uint8_t *p = image.bits() + y * image.stride() + x * 3;
            p[0] = static_cast<uint8_t>(kSize - 1 - y);
            p[1] = static_cast<uint8_t>(x);
            p[2] = 9;
        }
    struct Case {
        int left, top, right, bottom;
        int x0, y0, width, height;  // expected picture area; width 0 = nothing
    };
    const Case cases[] = {
        {-10, -10, 50, 40, 0, 0, 50, 40}, {20, 30, 25, 32, 20, 30, 5, 2}, {90, 95, 150, 130, 90, 95, 10, 5},
        {0, 0, 0, 10, 0, 0, 0, 0},        {0, 0, 10, 0, 0, 0, 0, 0},      {0, 0, -5, 10, 0, 0, 0, 0},
        {0, 101, 10, 120, 0, 0, 0, 0},    {101, 0, 120, 10, 0, 0, 0, 0},  {30, 10, 20, 40, 0, 0, 0, 0},
        {0, 100, 10, 120, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const DibImage cut = image.cutOut(c.left, c.top, c.right, c.bottom);
        if (c.width == 0) {
            EXPECT_TRUE(cut.empty()) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
            continue;
        }
        ASSERT_FALSE(cut.empty());
        ASSERT_EQ(cut.width(), c.width);
        ASSERT_EQ(cut.height(), c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                // The cut is stored bottom-up as well, so picture row y is buffer row height - 1 -
                // y.
                const uint8_t *p = cut.bits() + (c.height - 1 - y) * cut.stride() + x * 3;  // picture row y
                ASSERT_EQ(p[0], c.y0 + y);
                ASSERT_EQ(p[1], c.x0 + x);
            }
        // Padding of the cut's rows is zero.
        for (int y = 0; y < c.height; ++y)
            for (size_t i = c.width * 3u; i < cut.stride(); ++i) EXPECT_EQ(cut.bits()[y * cut.stride() + i], 0);
    }
}

TEST(DibImage, CutOutKeepsThePalette) {
    std::vector<uint8_t> frame(1024);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7);
    frame.insert(frame.end(), {1, 2, 3, 4, 5, 6, 7, 8});
    DibImage image;
    ASSERT_TRUE(image.load(frame, header(4, 2, 8)));
    // Buffer row 1 (5, 6, 7, 8) is the top picture row; columns 1 and 2 give 6, 7, padded to
    // stride 4.
    const DibImage cut = image.cutOut(1, 0, 3, 1);  // top picture row = buffer row 1
    ASSERT_EQ(cut.width(), 2);
    EXPECT_EQ(pixels(cut), (std::vector<uint8_t>{6, 7, 0, 0}));
    EXPECT_EQ(std::memcmp(cut.palette(), frame.data(), 1024), 0);
}

// writeFile replaces a longer existing file entirely, fails when the folder is missing, and for an
// empty image creates no file.
TEST(DibImage, WritesFiles) {
    const auto dir = std::filesystem::temp_directory_path() / ("dibimage-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const DibImage image = randomImage(7, 5, 24, 8);
    const std::string path = (dir / "a.bmp").string();
    {
        std::ofstream old(path, std::ios::binary);
        old << std::string(10000, 'x');  // an older, longer file is truncated
    }
    ASSERT_TRUE(image.writeFile(path));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, fileImage(image));

    EXPECT_FALSE(image.writeFile((dir / "missing" / "a.bmp").string()));
    EXPECT_FALSE(DibImage().writeFile((dir / "b.bmp").string()));
    EXPECT_FALSE(std::filesystem::exists(dir / "b.bmp"));
    std::filesystem::remove_all(dir);
}
