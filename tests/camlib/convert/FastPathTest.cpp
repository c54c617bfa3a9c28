// The fast paths give the plain reference's bytes on random input.
#include <gtest/gtest.h>

#include "camlib/convert/FrameConverter.h"
#include "camlib/convert/GbrgColourPrepass.h"
#include "camlib/convert/RotateMosaic.h"
#include "camlib/convert/SharpChain.h"
#include "camlib/convert/SharpenMosaic.h"
#include "camlib/convert/SpikeFilter.h"
#include "camlib/convert/StillInterpolation.h"
#include "camlib/convert/StillSmoothing.h"
#include "tests/camlib/convert/ConvertTestSupport.h"

namespace zel::camlib {
namespace {

struct Size {
    int width, height;
};

// Widths with and without a remainder of the 16-pixel steps, as the frame sizes have them
// (every supported width but the turned 1944 is a multiple of 16).
constexpr Size kSmallSizes[] = {{64, 48}, {72, 40}, {104, 26}, {1944, 12}};
// Whole frames are 2592 x 1944, the same turned, and 2048 x 1536.
constexpr Size kFrameSizes[] = {{2592, 1944}, {1944, 2592}, {2048, 1536}};
constexpr MosaicPhase kPhases[] = {MosaicPhase::Rggb, MosaicPhase::Gbrg, MosaicPhase::Grbg};
// Runs the conversion with the reference and with every level the processor runs, on
// fresh copies of the mosaic and of a picture buffer holding the same earlier content.
template <typename Convert>
void expectSameBytes(const std::vector<uint8_t> &mosaic, size_t pictureBytes, Convert convert, const char *what) {
    // The picture starts with random bytes (seed 77), so a byte written by one path but left alone
    // by another would differ.
    const auto earlier = test::randomBytes(pictureBytes, 77);
    // Each run sets the level for its own scope and starts from the same mosaic and earlier
    // picture. The mosaic is compared afterwards too, since a conversion may write into it.
    auto run = [&](SimdLevel level, std::vector<uint8_t> &m, std::vector<uint8_t> &p) {
        ScopedSimdLevel scoped(level);
        m = mosaic;
        p = earlier;
        convert(m.data(), p.data());
    };
    std::vector<uint8_t> refMosaic, refPicture;
    // The scalar run is the reference that every other level is compared with.
    run(SimdLevel::Scalar, refMosaic, refPicture);
    for (SimdLevel level : kSimdLevels) {
        // Levels above processorSimdLevel() are skipped, as is the scalar level already run.
        if (level == SimdLevel::Scalar || level > processorSimdLevel()) continue;
        std::vector<uint8_t> m, p;
        run(level, m, p);
        ASSERT_EQ(m, refMosaic) << what << " mosaic, level " << simdLevelName(level);
        ASSERT_EQ(p, refPicture) << what << " picture, level " << simdLevelName(level);
    }
}

// 4 sizes x 3 phases x 5 modes x 6 flips x 4 contrasts makes 1440 comparisons, each repeated at
// every level the processor runs.
TEST(FastPath, EveryClassModeAndFlip) {
    for (Size s : kSmallSizes) {
        test::OwnedSharpPlanes planes(s.width, s.height);
        // The seed is width plus height, for example 112 for 64 x 48.
        const auto mosaic = test::randomBytes(static_cast<size_t>(s.width) * s.height, s.width + s.height);
        for (MosaicPhase phase : kPhases)
            for (int mode = 0; mode <= 4; ++mode)
                for (int flip = 0; flip <= 5; ++flip)
                    for (int contrast : {16, 29, 32, 5}) {
                        const std::string what = std::to_string(s.width) + "x" + std::to_string(s.height) + " class " +
                                                 std::to_string(static_cast<int>(phase)) + " mode " +
                                                 std::to_string(mode) + " flip " + std::to_string(flip) + " contrast " +
                                                 std::to_string(contrast);
                        // The picture buffer has two spare rows: 3 x 64 x 50 = 9600 bytes for 64 x
                        // 48.
                        expectSameBytes(
                            mosaic, 3 * static_cast<size_t>(s.width) * (s.height + 2),
                            [&](uint8_t *m, uint8_t *p) {
                                FrameConverter(phase).convertFrame(s.width, s.height, p, m, contrast, mode, flip,
                                                                   planes.view);
                            },
                            what.c_str());
                    }
    }
}

TEST(FastPath, FrameSizes) {
#ifndef __OPTIMIZE__
    // Without optimisation the whole-frame runs are skipped. A 2592 x 1944 picture alone is 3 x
    // 2592 x 1946 = 15132096 bytes per run.
    GTEST_SKIP() << "whole frames are compared in optimised builds";
#endif
    for (Size s : kFrameSizes) {
        test::OwnedSharpPlanes planes(s.width, s.height);
        // The mosaic is seeded with the width, so each frame size gets its own mosaic.
        const auto mosaic = test::randomBytes(static_cast<size_t>(s.width) * s.height, s.width);
        const size_t pictureBytes = 3 * static_cast<size_t>(s.width) * (s.height + 2);
        for (MosaicPhase phase : kPhases) {
            const std::string what = std::to_string(s.width) + "x" + std::to_string(s.height) + " class " +
                                     std::to_string(static_cast<int>(phase));
            expectSameBytes(
                mosaic, pictureBytes,
                [&](uint8_t *m, uint8_t *p) {
                    // Each phase runs with mode 0, flip 0 and contrast 20.
                    FrameConverter(phase).convertFrame(s.width, s.height, p, m, 20, 0, 0, planes.view);
                },
                what.c_str());
        }
        expectSameBytes(
            mosaic, pictureBytes,
            [&](uint8_t *m, uint8_t *p) {
                // One more run on Rggb uses mode 1 and contrast 24 and is reported as sharp.
                FrameConverter(MosaicPhase::Rggb).convertFrame(s.width, s.height, p, m, 24, 1, 0, planes.view);
            },
            "sharp");
    }
}

// Each pre-pass and the rotation run alone on each small size, all from the same mosaic (seed 11).
TEST(FastPath, PrePassesAndRotation) {
    for (Size s : kSmallSizes) {
        const auto mosaic = test::randomBytes(static_cast<size_t>(s.width) * s.height, 11);
        const size_t bytes = 3 * static_cast<size_t>(s.width) * (s.height + 2);
        // removeSpikes is given only the mosaic, but the picture is still compared, so any write
        // into it would show.
        expectSameBytes(
            mosaic, bytes, [&](uint8_t *m, uint8_t *) { removeSpikes(m, s.width, s.height); }, "spikes");
        expectSameBytes(
            mosaic, bytes, [&](uint8_t *m, uint8_t *p) { sharpenMosaic(m, p, s.width, s.height, 27); }, "sharpen");
        // Low, neutral and high factors: at 29 and 32 bright greens leave the curve's range.
        for (int contrast : {3, 16, 29, 32})
            expectSameBytes(
                mosaic, bytes, [&](uint8_t *m, uint8_t *) { gbrgColourPrepass(m, s.width, s.height, contrast); },
                ("colour pre-pass, contrast " + std::to_string(contrast)).c_str());
        // Flips 4 and 5 write the turned mosaic into the picture buffer.
        for (int flip : {4, 5})
            expectSameBytes(
                mosaic, bytes,
                [&](uint8_t *m, uint8_t *p) {
                    // Each run starts from its own copies of the size, not from s.
                    int w = s.width, h = s.height;
                    rotateMosaic(w, h, p, m, flip);
                },
                "rotation");
    }
}

// Both still steps run in order on three sizes, the last being a whole 1024 x 1280 frame.
TEST(FastPath, StillPath) {
    const test::RangeTables tables;
    const int32_t *weights = tables.weightsInt.data();
    for (Size s : {Size{64, 48}, Size{72, 40}, Size{1024, 1280}}) {
        // Smooth areas with sharp steps, so that both sides of the edge gate are taken.
        // Also black and white steps with noise, so that neighbours differ by up to 255.
        auto mosaic = test::randomBytes(static_cast<size_t>(s.width) * s.height, 21);
        auto extremes = mosaic;
        for (size_t i = 0; i < mosaic.size(); ++i) {
            // The bytes come in runs of 7: every fifth run sits near 30 and the rest near 200,
            // each with 0 to 11 added. For example, bytes 0 to 6 fall in 30 to 41 and bytes 7 to
            // 34 in 200 to 211.
            mosaic[i] = static_cast<uint8_t>(((i / 7) % 5 == 0 ? 30 : 200) + mosaic[i] % 12);
            // The bytes come in runs of 3: every fourth run sits in 0 to 3 and the others in 252
            // to 255. Every eleventh byte outside the low runs keeps its random value.
            extremes[i] = static_cast<uint8_t>((i / 3) % 4 == 0 ? extremes[i] % 4
                                                                : (i % 11 == 0 ? extremes[i] : 255 - extremes[i] % 4));
        }
        const size_t bytes = 3 * static_cast<size_t>(s.width) * (s.height + 2);
        for (const auto *source : {&mosaic, &extremes})
            for (MosaicPhase phase : kPhases)
                expectSameBytes(
                    *source, bytes,
                    [&](uint8_t *m, uint8_t *p) {
                        // Contrast 18 is used with the integer range weights.
                        stillInterpolate(FrameConverter(phase), s.width, s.height, p, m, 18, weights);
                        stillSmooth(p, s.width, s.height);
                    },
                    "still");
    }
}

// The chain runs alone on a random 3 x width x height picture. That picture is passed in the
// mosaic's place, and the picture buffer is empty.
TEST(FastPath, SharpChainOnRandomPictures) {
    for (Size s : kSmallSizes) {
        test::OwnedSharpPlanes planes(s.width, s.height);
        const auto picture = test::randomBytes(3 * static_cast<size_t>(s.width) * s.height, 31);
        expectSameBytes(
            picture, 0, [&](uint8_t *p, uint8_t *) { sharpChain(p, s.width, s.height, planes.view); }, "sharp");
    }
}

}  // namespace
}  // namespace zel::camlib
