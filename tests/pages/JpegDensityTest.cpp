/*
 * Checks setJpegDensity and writeJpegDensity on pictures made by test::makeJpeg. When a JFIF
 * header is present, only its unit byte and two densities are rewritten in place. A picture
 * without one gets an 18-byte header right after its start marker. Bad densities, data that is not
 * JPEG, and unreadable files are refused with the bytes left as they were. Offsets 13 to 17 hold
 * the JFIF unit byte and then the big-endian horizontal and vertical densities.
 */
#include "pages/JpegDensity.h"

#include <gtest/gtest.h>

#include "pages/JpegInfo.h"
#include "tests/pages/PageFixtures.h"
#include "tests/support/ScratchDir.h"

namespace zel::pages {
namespace {

// Reads a big-endian 16-bit value from two bytes; at 14 this is the horizontal density, at 16 the
// vertical.
int densityAt(const std::vector<uint8_t> &jpeg, size_t at) { return jpeg[at] << 8 | jpeg[at + 1]; }

// The JFIF header's unit and densities change, nothing else: same size, same coded data.
TEST(JpegDensity, ChangesOnlyTheDensityFields) {
    const auto original = test::makeJpeg(320, 240, 3);
    ASSERT_EQ(original[3], 0xE0);  // libjpeg writes JFIF first
    auto jpeg = original;
    ASSERT_TRUE(setJpegDensity(jpeg, 300));
    ASSERT_EQ(jpeg.size(), original.size());
    for (size_t i = 0; i < jpeg.size(); ++i) {
        // Bytes 13 to 17 hold the unit and both densities, the only bytes allowed to differ.
        if (i >= 13 && i <= 17) continue;
        ASSERT_EQ(jpeg[i], original[i]) << "byte " << i;
    }
    EXPECT_EQ(jpeg[13], 1);  // dots per inch
    EXPECT_EQ(densityAt(jpeg, 14), 300);
    EXPECT_EQ(densityAt(jpeg, 16), 300);
}

// A picture without a JFIF header gets one after its start marker; the rest follows as it was.
TEST(JpegDensity, AddsAHeaderWhereThereIsNone) {
    const auto withJfif = test::makeJpeg(64, 64, 1);
    // The APP0 length field counts itself but not the two marker bytes, so a field of 16 means 18
    // bytes to drop.
    const size_t app0 = size_t(withJfif[4] << 8 | withJfif[5]) + 2;
    std::vector<uint8_t> bare(withJfif.begin(), withJfif.begin() + 2);
    bare.insert(bare.end(), withJfif.begin() + 2 + long(app0), withJfif.end());
    auto jpeg = bare;
    ASSERT_TRUE(setJpegDensity(jpeg, 600));
    ASSERT_EQ(jpeg.size(), bare.size() + 18);
    // Everything that followed the start marker must now sit after the new header, at 2 + 18 = 20.
    EXPECT_TRUE(std::equal(bare.begin() + 2, bare.end(), jpeg.begin() + 20));
    EXPECT_EQ(densityAt(jpeg, 14), 600);
    const auto info = readJpegInfo(jpeg);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 64);
}

TEST(JpegDensity, RefusesWhatItCannotWrite) {
    auto jpeg = test::makeJpeg(16, 16, 3);
    const auto before = jpeg;
    // The density field is two bytes, so only 1 to 65535 can be written; each refusal must leave
    // jpeg untouched.
    for (int dpi : {0, -5, 65536}) EXPECT_FALSE(setJpegDensity(jpeg, dpi)) << dpi;
    std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_FALSE(setJpegDensity(text, 300));
    EXPECT_EQ(jpeg, before);

    test::ScratchDir scratch;
    const std::string notJpeg = scratch.write("note.jpg", "hello");
    EXPECT_FALSE(writeJpegDensity(notJpeg, 300));
    // A refused file keeps its bytes, which equal the five letters of text.
    EXPECT_EQ(test::fileBytes(notJpeg), text);
    EXPECT_FALSE(writeJpegDensity(scratch / "missing.jpg", 300));

    const std::string page = scratch / "page.jpg";
    test::writeBytes(page, jpeg);
    ASSERT_TRUE(writeJpegDensity(page, 150));
    EXPECT_EQ(densityAt(test::fileBytes(page), 14), 150);
}

}  // namespace
}  // namespace zel::pages
