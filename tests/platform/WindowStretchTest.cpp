#include "platform/window/Stretch.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/window/Region.h"

using namespace zel::win;

namespace {

// The fast path this build has; where there is no x86 the reference stands alone.
#if ZEL_SIMD_X86
constexpr auto stretchFast = stretchSse2;
#else
constexpr auto stretchFast = stretchReference;
#endif

// A picture with its own bytes, exactly stride x height of them, so that reading past the
// end shows under the address sanitizer.
struct OwnedPicture {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> palette;
    Picture picture;
};

OwnedPicture makePicture(int width, int height, int bits, bool bottomUp, std::mt19937 &random) {
    OwnedPicture p;
    p.picture.width = width;
    p.picture.height = height;
    p.picture.bitCount = bits;
    p.picture.bottomUp = bottomUp;
    p.picture.stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    p.bytes.resize(p.picture.stride * height);
    for (auto &b : p.bytes) b = static_cast<uint8_t>(random());
    p.picture.bits = p.bytes.data();
    if (bits == 8) {
        p.palette.resize(256);
        for (auto &c : p.palette) c = 0xFF000000u | (random() & 0xFFFFFF);
        p.picture.palette = p.palette.data();
    }
    return p;
}

TEST(Stretch, FastPathEqualsTheReferenceOnRandomPicturesAndRectangles) {
    std::mt19937 random(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 300; ++round) {
        const int bits = round % 2 ? 8 : 24;
        OwnedPicture p = makePicture(pick(1, 70), pick(1, 50), bits, round % 3 != 0, random);
        const int sx = pick(0, p.picture.width - 1), sy = pick(0, p.picture.height - 1);
        const RECT src{sx, sy, pick(sx + 1, p.picture.width), pick(sy + 1, p.picture.height)};
        const int w = pick(1, 90), h = pick(1, 60);
        const RECT dest{pick(-20, w), pick(-20, h), 0, 0};
        const RECT destRect{dest.left, dest.top, dest.left + pick(1, 120), dest.top + pick(1, 90)};
        const RECT clip{pick(-5, w), pick(-5, h), pick(0, w + 5), pick(0, h + 5)};
        std::vector<uint32_t> a(static_cast<size_t>(w) * h, 0x12345678), b = a;
        Surface sa{a.data(), w, h}, sb{b.data(), w, h};
        stretchReference(p.picture, src, sa, destRect, clip);
        stretchFast(p.picture, src, sb, destRect, clip);
        ASSERT_EQ(a, b) << "round " << round;
    }
}

TEST(Stretch, FastPathEqualsTheReferenceForAFullCameraPictureInAPreview) {
    // 2048 pixels of 3 bytes fill their rows exactly: the last column has no padding after it.
    std::mt19937 random(11);
    OwnedPicture p = makePicture(2048, 1536, 24, true, random);
    std::vector<uint32_t> a(1024 * 768), b(1024 * 768);
    Surface sa{a.data(), 1024, 768}, sb{b.data(), 1024, 768};
    const RECT src{0, 0, 2048, 1536}, dest{0, 0, 1024, 768};
    stretchReference(p.picture, src, sa, dest, dest);
    stretchFast(p.picture, src, sb, dest, dest);
    EXPECT_EQ(a, b);
}

TEST(Stretch, FastPathEqualsTheReferenceForAreasWiderThanOneStripOfColumns) {
    // Enlarged past 2048 columns, both depths, the last column of the picture at the right edge.
    std::mt19937 random(13);
    for (int bits : {24, 8}) {
        OwnedPicture p = makePicture(1000, 8, bits, true, random);
        const int w = 4500, h = 6;
        std::vector<uint32_t> a(static_cast<size_t>(w) * h), b(a.size());
        Surface sa{a.data(), w, h}, sb{b.data(), w, h};
        const RECT src{1, 0, 1000, 8}, dest{-3, 0, 4400, 6}, clip{0, 0, w, h};
        stretchReference(p.picture, src, sa, dest, clip);
        stretchFast(p.picture, src, sb, dest, clip);
        EXPECT_EQ(a, b) << bits << "-bit";
    }
}

TEST(Stretch, HalvingTakesThePixelUnderEachCentreAndKeepsBottomUpRowsTheRightWayUp) {
    // 4 x 2 picture, bottom-up: the first row in memory is the bottom row.
    std::vector<uint8_t> bits(2 * 12);
    for (int x = 0; x < 4; ++x) {
        bits[3 * x + 0] = static_cast<uint8_t>(10 + x);       // bottom row: blue 10..13
        bits[12 + 3 * x + 2] = static_cast<uint8_t>(20 + x);  // top row: red 20..23
    }
    Picture p{bits.data(), 4, 2, true, 24, 12, nullptr};
    std::vector<uint32_t> out(2, 0);
    Surface s{out.data(), 2, 1};
    for (auto fn : {stretchReference, stretchFast}) {
        fn(p, RECT{0, 0, 4, 2}, s, RECT{0, 0, 2, 1}, RECT{0, 0, 2, 1});
        // Destination row 0 samples picture row 1 (the bottom one), columns 1 and 3.
        EXPECT_EQ(out[0], 0xFF000000u | 11u);
        EXPECT_EQ(out[1], 0xFF000000u | 13u);
    }
}

TEST(Stretch, EightBitPicturesGoThroughThePalette) {
    const std::vector<uint8_t> bits = {0, 255, 7, 0};  // one row, padded to 4 bytes
    const std::vector<uint32_t> palette = [] {
        std::vector<uint32_t> p(256, 0xFF000000u);
        p[7] = 0xFF00FF00u;
        p[255] = 0xFFFFFFFFu;
        return p;
    }();
    Picture p{bits.data(), 3, 1, true, 8, 4, palette.data()};
    std::vector<uint32_t> out(6, 0);
    Surface s{out.data(), 6, 1};
    stretch(p, RECT{0, 0, 3, 1}, s, RECT{0, 0, 6, 1}, RECT{0, 0, 6, 1});
    EXPECT_EQ(out,
              (std::vector<uint32_t>{0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF00FF00u, 0xFF00FF00u}));
}

TEST(Stretch, SourceRectanglesOutsideThePictureDrawNothing) {
    std::mt19937 random(1);
    OwnedPicture p = makePicture(8, 8, 24, true, random);
    std::vector<uint32_t> out(16, 5);
    Surface s{out.data(), 4, 4};
    stretch(p.picture, RECT{4, 4, 9, 8}, s, RECT{0, 0, 4, 4}, RECT{0, 0, 4, 4});
    stretch(p.picture, RECT{2, 2, 2, 8}, s, RECT{0, 0, 4, 4}, RECT{0, 0, 4, 4});
    EXPECT_EQ(out, std::vector<uint32_t>(16, 5));
}

}  // namespace
