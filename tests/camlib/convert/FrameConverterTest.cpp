/*
 * Checks FrameConverter::convertFrame over the three mosaic phases, a range of contrasts, colour
 * modes and flip modes, along with contrastCurve and rotateMosaic. Each test builds a Frame, fills
 * its one-byte-per-site mosaic, calls convert once and inspects the output picture. The picture
 * stores rows bottom-up, so pixel() maps display row y to memory row height-1-y. Expected values
 * are pinned: grey survives unchanged, colours land in blue, green, red byte order, and some phase
 * and mode combinations write nothing at all.
 */
#include "camlib/convert/FrameConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "camlib/convert/Contrast.h"
#include "camlib/convert/RotateMosaic.h"
#include "tests/camlib/convert/ConvertTestSupport.h"

namespace zel::camlib {
namespace {

using test::colourMosaic;
using test::pictureBuffer;

// Three phases are listed; the reduced-class tests below pick Gbrg and Grbg from these.
constexpr MosaicPhase kPhases[] = {MosaicPhase::Rggb, MosaicPhase::Gbrg, MosaicPhase::Grbg};

// width and height are declared before picture and planes, so their initializers run first and
// both buffers are sized for 64 x 48.
struct Frame {
    int width = 64, height = 48;
    std::vector<uint8_t> mosaic;
    std::vector<uint8_t> picture = pictureBuffer(width, height);
    test::OwnedSharpPlanes planes{width, height};

    // The mosaic must already hold width*height bytes. The picture is written in place.
    void convert(MosaicPhase phase, int contrast, int colourMode, int flipMode) {
        FrameConverter(phase).convertFrame(width, height, picture.data(), mosaic.data(), contrast, colourMode, flipMode,
                                           planes.view);
    }
    // Pixel of display row y (0 = top), column x of a 24-bit picture.
    const uint8_t *pixel(int y, int x) const { return &picture[(static_cast<size_t>(height - 1 - y) * width + x) * 3]; }
};

// At contrast 16 the curve is the identity, so a mosaic that is 77 at every site must give 77 in
// all 3*64*48 bytes for each phase. A failure prints the phase as a number.
TEST(FrameConverter, FlatGreyStaysGreyInEveryClass) {
    for (MosaicPhase phase : kPhases) {
        Frame f;
        f.mosaic.assign(f.width * f.height, 77);
        f.convert(phase, 16, 0, 0);
        EXPECT_TRUE(std::all_of(f.picture.begin(), f.picture.begin() + 3 * f.width * f.height, [](uint8_t v) {
            return v == 77;
        })) << static_cast<int>(phase);
    }
}

// At contrast 32 the curve maps 77 to 26 and clamps 200 to 255. Contrast 16 returns every input as
// it is, and contrast 1 squeezes all 256 inputs into 120..135. The loop then checks that
// convertFrame applies the same curve to a flat mosaic.
TEST(FrameConverter, ContrastCurveExamples) {
    EXPECT_EQ(contrastCurve(32, 77), 26);
    EXPECT_EQ(contrastCurve(32, 200), 255);
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(contrastCurve(16, v), v);
        EXPECT_GE(contrastCurve(1, v), 120);
        EXPECT_LE(contrastCurve(1, v), 135);
    }
    for (uint8_t grey : {uint8_t(77), uint8_t(200)}) {
        Frame f;
        f.mosaic.assign(f.width * f.height, grey);
        f.convert(MosaicPhase::Rggb, 32, 0, 0);
        EXPECT_EQ(f.pixel(10, 10)[1], contrastCurve(32, grey));
    }
}

// Both phases run on the same random mosaic (seed 5), and contrast 29 must give byte-identical
// output to contrast 30.
TEST(FrameConverter, ContrastTwentyNineReadsAsThirty) {
    for (MosaicPhase phase : {MosaicPhase::Rggb, MosaicPhase::Grbg}) {
        Frame a, b;
        a.mosaic = b.mosaic = test::randomBytes(a.width * a.height, 5);
        a.convert(phase, 29, 0, 0);
        b.convert(phase, 30, 0, 0);
        EXPECT_EQ(a.picture, b.picture);
    }
}

// colourMosaic with 200, 100, 50 reads back as p[0]=50, p[1]=100, p[2]=200 at every pixel, which
// puts blue first and red last.
TEST(FrameConverter, RggbColoursAndSharpenedGrey) {
    Frame f;
    f.mosaic = colourMosaic(MosaicPhase::Rggb, f.width, f.height, 200, 100, 50);
    f.convert(MosaicPhase::Rggb, 16, 0, 0);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const uint8_t *p = f.pixel(y, x);
            ASSERT_EQ(p[0], 50);
            ASSERT_EQ(p[1], 100);
            ASSERT_EQ(p[2], 200);
        }

    // The mosaic is rebuilt so the grey run starts from the same values, in case the first
    // conversion changed it in place. Colour mode 3 writes one byte per pixel, so the index below
    // has no factor of 3.
    f.mosaic = colourMosaic(MosaicPhase::Rggb, f.width, f.height, 200, 100, 50);
    f.convert(MosaicPhase::Rggb, 16, 3, 0);
    // Pixels whose cells read only sharpened rows (mosaic rows 2 .. height-3), away from the
    // wrap-around at the row ends.
    for (int y = 3; y < f.height - 4; ++y)
        for (int x = 2; x < f.width - 2; ++x)
            ASSERT_EQ(f.picture[static_cast<size_t>(f.height - 2 - y) * f.width + x], 109);
}

// Colour mode 4 must leave the first width*height picture bytes equal to the mosaic. The phase,
// contrast 20 and flip 3 make no difference.
TEST(FrameConverter, BayerModeCopiesTheMosaic) {
    for (MosaicPhase phase : kPhases) {
        Frame f;
        f.mosaic = test::randomBytes(f.width * f.height, 9);
        f.convert(phase, 20, 4, 3);
        EXPECT_TRUE(std::equal(f.mosaic.begin(), f.mosaic.end(), f.picture.begin()));
    }
}

// rotateMosaic takes width and height by reference, and flip 4 swaps them: 2048 x 1536 becomes
// 1536 x 2048.
TEST(FrameConverter, TurnedFrameSwapsItsSize) {
    int width = 2048, height = 1536;
    std::vector<uint8_t> mosaic(static_cast<size_t>(width) * height, 90),
        turned((height + 2) * static_cast<size_t>(width));
    rotateMosaic(width, height, turned.data(), mosaic.data(), 4);
    EXPECT_EQ(width, 1536);
    EXPECT_EQ(height, 2048);
}

// One green site (row 20, column 21) is raised to 160 on a field of 100. At flip 0 some output
// byte must differ from 100; at flip 1 every byte must read 100.
TEST(FrameConverter, SpikeDisappearsOnlyWhenMirrored) {
    for (int flip : {0, 1}) {
        Frame f;
        f.mosaic.assign(f.width * f.height, 100);
        f.mosaic[20 * f.width + 21] = 160;  // green site of an even row, odd column
        f.convert(MosaicPhase::Rggb, 16, 0, flip);
        const bool flat = std::all_of(f.picture.begin(), f.picture.begin() + 3 * f.width * f.height,
                                      [](uint8_t v) { return v == 100; });
        EXPECT_EQ(flat, flip == 1) << "flip " << flip;
    }
}

// For Gbrg and Grbg, each of these colour/flip pairs must leave the whole picture, even past
// 3*w*h, at the 0xAB fill, so nothing is written.
TEST(FrameConverter, ReducedClassesLeaveUnconvertedModesAlone) {
    struct Case {
        int colourMode, flipMode;
    };
    for (MosaicPhase phase : {MosaicPhase::Gbrg, MosaicPhase::Grbg})
        for (Case c : {Case{0, 4}, Case{0, 5}, Case{2, 1}, Case{2, 3}, Case{7, 0}}) {
            Frame f;
            f.picture.assign(f.picture.size(), 0xAB);
            f.mosaic = test::randomBytes(f.width * f.height, 3);
            f.convert(phase, 16, c.colourMode, c.flipMode);
            EXPECT_TRUE(std::all_of(f.picture.begin(), f.picture.end(), [](uint8_t v) { return v == 0xAB; }))
                << c.colourMode << "/" << c.flipMode;
        }
}

// For the reduced phases, mode 1 with flip 2 and mode 0 with flip 3 must give the very bytes of
// mode 0 with flip 0.
TEST(FrameConverter, ReducedClassesShowSharpAndTurnedAsPlainUpright) {
    for (MosaicPhase phase : {MosaicPhase::Gbrg, MosaicPhase::Grbg}) {
        Frame plain, sharp, turned;
        plain.mosaic = sharp.mosaic = turned.mosaic = test::randomBytes(plain.width * plain.height, 4);
        plain.convert(phase, 16, 0, 0);
        sharp.convert(phase, 16, 1, 2);
        turned.convert(phase, 16, 0, 3);
        EXPECT_EQ(plain.picture, sharp.picture);
        EXPECT_EQ(plain.picture, turned.picture);
    }
}

// Mosaics without spikes convert to the same pixels in every orientation.
TEST(FrameConverter, FlipsPlaceTheUprightPixels) {
    // Values are held to 100..129 (100 + v % 30). Flip 1 matches display column x to w-1-x. Flip 2
    // matches display row y to row h-y, for example y=1 to 47. Edge rows and the last two columns
    // are left out of the comparison.
    for (MosaicPhase phase : kPhases)
        for (int flip : {1, 2}) {
            Frame upright, flipped;
            upright.mosaic = test::randomBytes(upright.width * upright.height, 8);
            for (auto &v : upright.mosaic) v = static_cast<uint8_t>(100 + v % 30);
            flipped.mosaic = upright.mosaic;
            upright.convert(phase, 20, 0, 0);
            flipped.convert(phase, 20, 0, flip);
            const int w = upright.width, h = upright.height;
            for (int y = 1; y < h - 2; ++y)
                for (int x = 0; x < w - 2; ++x) {
                    const uint8_t *a = upright.pixel(y, x);
                    const uint8_t *b = flip == 1 ? flipped.pixel(y, w - 1 - x) : flipped.pixel(h - y, x);
                    ASSERT_TRUE(std::equal(a, a + 3, b))
                        << static_cast<int>(phase) << " flip " << flip << " at " << x << "," << y;
                }
        }
}

// Each row is 192 bytes. Memory row 0 must equal row 1, and the last row must equal the one before
// it. In every other row, the final two pixels (6 bytes) must repeat the pair just before them.
TEST(FrameConverter, EdgeRuleRepeatsTheNeighbouringRowAndPair) {
    Frame f;
    f.mosaic = test::randomBytes(f.width * f.height, 6);
    f.convert(MosaicPhase::Rggb, 16, 0, 0);
    const size_t row = 3 * f.width;
    EXPECT_TRUE(std::equal(f.picture.begin(), f.picture.begin() + row, f.picture.begin() + row));
    EXPECT_TRUE(std::equal(f.picture.begin() + (f.height - 1) * row, f.picture.begin() + f.height * row,
                           f.picture.begin() + (f.height - 2) * row));
    for (int y = 0; y < f.height - 1; ++y) {
        const uint8_t *r = &f.picture[y * row];
        EXPECT_TRUE(std::equal(r + row - 6, r + row, r + row - 12));
    }
}

// Mode 2 fills 3 bytes per pixel and mode 3 fills 1, for example 64*48 = 3072 bytes. The first
// byte past that count must still hold 0xAB.
TEST(FrameConverter, GreyModesWriteTheirDepth) {
    for (int mode : {2, 3}) {
        Frame f;
        f.picture.assign(f.picture.size(), 0xAB);
        f.mosaic.assign(f.width * f.height, 77);
        f.convert(MosaicPhase::Rggb, 16, mode, 2);
        const size_t bytes = static_cast<size_t>(f.width) * f.height * (mode == 2 ? 3 : 1);
        EXPECT_TRUE(std::all_of(f.picture.begin(), f.picture.begin() + bytes, [](uint8_t v) { return v == 77; }));
        EXPECT_EQ(f.picture[bytes], 0xAB);
    }
}

}  // namespace
}  // namespace zel::camlib
