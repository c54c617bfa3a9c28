// BMP files written by writeBmpFile and read back by BmpReader, and headers the reader refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/ScratchDir.h"
#include "platform/image/BmpReader.h"
#include "platform/image/BmpWriter.h"
#include "platform/image/LittleEndian.h"

namespace zel::image {
namespace {

// A missing file leaves the stream failed, so the iterators meet at once and the result is empty.
std::vector<uint8_t> readAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A picture whose bytes all differ from their neighbours, rows packed without padding.
std::vector<uint8_t> pattern(int width, int height, int bits) {
    // bits / 8 gives whole bytes per pixel, so only depths of 8, 24 or 32 fit; values step by 7
    // modulo 256, as 1, 8, 15.
    std::vector<uint8_t> rows(size_t(width) * size_t(height) * size_t(bits / 8));
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = uint8_t(i * 7 + 1);
    return rows;
}

TEST(BmpFileTest, RoundTripsPaddedRowsAndThePalette) {
    test::ScratchDir dir;
    struct Case {
        int width, height, bits;
    };
    // Widths needing row padding (1, 3 or 5 at 24 bits, 7 or 2 at 8 bits) are mixed with ones that
    // need none (4 at 24 bits, 3 at 32 bits); only 8-bit cases carry a 256-entry palette.
    for (const Case c : {Case{1, 1, 24}, Case{3, 2, 24}, Case{5, 3, 24}, Case{4, 2, 24}, Case{7, 3, 8}, Case{2, 2, 8},
                         Case{3, 2, 32}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.bits);
        // used is the packed row length given to the writer and stride the padded length in the
        // file; 5 pixels at 24 bits give 15 and 16.
        const size_t used = size_t(c.width) * size_t(c.bits / 8), stride = BitmapInfoHeader::stride(c.width, c.bits);
        const std::vector<uint8_t> rows = pattern(c.width, c.height, c.bits);
        std::vector<uint8_t> palette;
        if (c.bits == 8)
            for (int i = 0; i < 256; ++i)
                palette.insert(palette.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0});
        const BitmapInfoHeader info = BitmapInfoHeader::forPicture(c.width, c.height, c.bits);
        const std::string path = dir / "picture.bmp";
        // Passing the packed length as the source pitch means the writer must add the padding
        // itself.
        ASSERT_TRUE(writeBmpFile(path, info, palette, rows.data(), used));

        const std::vector<uint8_t> file = readAll(path);
        // 54 is the 14-byte file header plus the 40-byte info header; the palette, 4 bytes per
        // entry, sits between them and the pixels.
        const size_t offset = 54 + palette.size();
        ASSERT_EQ(file.size(), offset + stride * size_t(c.height));
        EXPECT_EQ(file.size(), bmpFileSize(info, palette.size()));
        // Bytes 2 and 10 of the file header hold the total file size and the offset to the pixels.
        EXPECT_EQ(loadLe32(file.data() + 2), file.size());
        EXPECT_EQ(loadLe32(file.data() + 10), offset);
        const std::vector<uint8_t> head = bmpFileHead(info, palette);
        EXPECT_TRUE(std::equal(head.begin(), head.end(), file.begin()));
        for (int y = 0; y < c.height; ++y) {
            for (size_t k = used; k < stride; ++k) EXPECT_EQ(file[offset + size_t(y) * stride + k], 0) << "padding";
        }

        BmpReader bmp;
        // 100 is the widest picture the reader accepts, as the refused case with width 101 shows.
        ASSERT_TRUE(bmp.read(path, 100, 1 << 20)) << bmp.error();
        EXPECT_EQ(bmp.width(), c.width);
        EXPECT_EQ(bmp.height(), c.height);
        EXPECT_EQ(bmp.bitsPerPixel(), c.bits);
        ASSERT_EQ(bmp.paletteEntries(), palette.size() / 4);
        if (!palette.empty()) {
            EXPECT_EQ(std::memcmp(bmp.palette(), palette.data(), palette.size()), 0);
        }
        // Stored rows are bottom row first; the reader counts from the top.
        for (int y = 0; y < c.height; ++y) {
            EXPECT_EQ(std::memcmp(bmp.row(y), rows.data() + size_t(c.height - 1 - y) * used, used), 0) << "row " << y;
        }
    }
}

TEST(BmpFileTest, StoredRowsAreWrittenAsTheyAre) {
    // Rows already at the stride, padding included, go to the file unchanged.
    test::ScratchDir dir;
    const BitmapInfoHeader info = BitmapInfoHeader::forPicture(2, 2, 24);
    // Each 8-byte row is 6 pixel bytes plus 2 non-zero padding bytes, so finding them in the file
    // shows nothing was repadded; rows.size() / 2 is that pitch of 8.
    const std::vector<uint8_t> rows = {1, 2, 3, 4, 5, 6, 0xAA, 0xBB, 7, 8, 9, 10, 11, 12, 0xCC, 0xDD};
    ASSERT_TRUE(writeBmpFile(dir / "stored.bmp", info, {}, rows.data(), rows.size() / 2));
    const std::vector<uint8_t> file = readAll(dir / "stored.bmp");
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54, file.end()), rows);
    // A file in a folder that does not exist cannot be opened, so the writer reports failure.
    EXPECT_FALSE(writeBmpFile(dir / "missing-folder/x.bmp", info, {}, rows.data(), 8));
}

TEST(BmpFileTest, BgrRowsInEitherOrderGiveTheSameFile) {
    // 3 x 2 pixels seen top-down; stored packed top row first and padded bottom row first.
    const std::vector<uint8_t> topDown = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    // The bottom-up copy has a 12-byte pitch: the second top-down row goes first, the first at
    // offset 12, and each row's last 3 bytes stay 0xEE; since both files compare equal, the writer
    // cannot have copied those bytes.
    std::vector<uint8_t> bottomUp(24, 0xEE);
    std::copy(topDown.begin() + 9, topDown.end(), bottomUp.begin());
    std::copy(topDown.begin(), topDown.begin() + 9, bottomUp.begin() + 12);
    test::ScratchDir dir;
    // The braces give the pixels, 3 by 2, a pitch of 9 packed bytes and false, against 12 and true
    // for the bottom-up copy.
    ASSERT_TRUE(writeBgrBmpFile(dir / "top.bmp", {topDown.data(), 3, 2, 9, false}));
    ASSERT_TRUE(writeBgrBmpFile(dir / "bottom.bmp", {bottomUp.data(), 3, 2, 12, true}));
    const std::vector<uint8_t> file = readAll(dir / "top.bmp");
    EXPECT_EQ(readAll(dir / "bottom.bmp"), file);
    BmpReader bmp;
    // parse checks bytes already in memory; 10 is the width limit, enough for 3.
    ASSERT_TRUE(bmp.parse(file, 10)) << bmp.error();
    EXPECT_EQ(bmp.bitsPerPixel(), 24);
    EXPECT_EQ(std::memcmp(bmp.row(0), topDown.data(), 9), 0);
    EXPECT_EQ(std::memcmp(bmp.row(1), topDown.data() + 9, 9), 0);
    EXPECT_FALSE(writeBgrBmpFile(dir / "missing-folder/x.bmp", {topDown.data(), 3, 2, 9, false}));
}

TEST(BmpFileTest, ReadsTopDownRowsInPictureOrder) {
    BitmapInfoHeader info = BitmapInfoHeader::forPicture(1, 2, 24);
    // A negative height stores rows top first, so row 0 is the first stored row; each 1-pixel row
    // is 3 bytes padded with one zero to 4.
    info.height = -2;
    std::vector<uint8_t> file = bmpFileHead(info, {});
    file.insert(file.end(), {1, 2, 3, 0, 4, 5, 6, 0});
    BmpReader bmp;
    ASSERT_TRUE(bmp.parse(file, 10)) << bmp.error();
    EXPECT_EQ(bmp.height(), 2);
    EXPECT_EQ(bmp.row(0)[0], 1);
    EXPECT_EQ(bmp.row(1)[0], 4);
}

TEST(BmpFileTest, RefusesMalformedHeaders) {
    // A valid 3 x 2 8-bit file with a 4-colour table; each case breaks one field.
    BitmapInfoHeader good = BitmapInfoHeader::forPicture(3, 2, 8);
    // Shrinks the table from 256 entries to 4, so the pixels start at 54 + 16 = 70 and the file
    // adds 2 rows of 4 bytes.
    good.clrUsed = 4;
    const std::vector<uint8_t> table(16, 9);
    std::vector<uint8_t> valid = bmpFileHead(good, table);
    valid.resize(valid.size() + 8, 0);
    BmpReader check;
    ASSERT_TRUE(check.parse(valid, 100)) << check.error();
    EXPECT_EQ(check.paletteEntries(), 4u);

    struct Case {
        const char *name;
        size_t at;  // byte to overwrite, little-endian
        uint32_t value;
        int width;  // 16 or 32 bits
        const char *error;
    };
    // Offsets follow the BMP layout: 0 signature, 10 pixel offset, 14 header size, 18 width, 22
    // height, 28 bit count, 30 compression, 46 colours used. An offset of 74 leaves 4 of the 8
    // pixel bytes; 200 entries need 800 bytes from 54, running past the pixels at 70.
    const Case cases[] = {
        {"signature", 0, 'X', 16, "not a BMP file"},
        {"header size below 40", 14, 12, 32, "unsupported BMP header"},
        {"header size past the end", 14, 4000, 32, "unsupported BMP header"},
        {"zero width", 18, 0, 32, "bad BMP size"},
        {"negative width", 18, 0xFFFFFFFFu, 32, "bad BMP size"},
        {"zero height", 22, 0, 32, "bad BMP size"},
        {"wider than allowed", 18, 101, 32, "bad BMP size"},
        {"most negative height", 22, 0x80000000u, 32, "bad BMP size"},
        {"16 bits", 28, 16, 16, "BMP depth other than 8, 24 or 32 bits"},
        {"run-length compressed", 30, 1, 32, "compressed BMP"},
        {"bit fields below 32 bits", 30, 3, 32, "compressed BMP"},
        {"pixels past the end", 10, 70 + 4, 32, "truncated BMP"},
        {"offset past the end", 10, 0xFFFFFF00u, 32, "truncated BMP"},
        {"table past the pixels", 46, 200, 32, "truncated BMP palette"},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> file = valid;
        if (c.width == 16) {
            storeLe16(file.data() + c.at, uint16_t(c.value));
        } else {
            storeLe32(file.data() + c.at, c.value);
        }
        BmpReader bmp;
        EXPECT_FALSE(bmp.parse(file, 100)) << c.name;
        EXPECT_STREQ(bmp.error(), c.error) << c.name;
    }
    BmpReader bmp;
    // 53 bytes is one short of the two headers, so even a correct signature is refused as not a
    // BMP file.
    EXPECT_FALSE(bmp.parse(std::vector<uint8_t>(valid.begin(), valid.begin() + 53), 100));
    EXPECT_STREQ(bmp.error(), "not a BMP file");
    test::ScratchDir dir;
    // Only the failure of a missing file is checked, not its error text.
    EXPECT_FALSE(bmp.read(dir / "absent.bmp", 100, 1 << 20));
}

}  // namespace
}  // namespace zel::image
