#include "capture/Yuy2ToBgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "platform/sys/SimdDispatch.h"

using namespace zel::capture;
using zel::processorSimdLevel;
using zel::SimdLevel;

namespace {

// The colour formula as written: double precision, add 0.5, truncate, limit to 0..255.
uint8_t expected(double value) {
    const int t = static_cast<int>(value + 0.5);
    return static_cast<uint8_t>(t < 0 ? 0 : t > 255 ? 255 : t);
}
std::array<uint8_t, 3> expectedPixel(int y, int u, int v) {
    const int cu = u - 128, cv = v - 128;
    return {expected(y + 1.771 * cu), expected(y - 0.3456 * cu - 0.7145 * cv), expected(y + 1.4022 * cv)};
}

using Convert = void (*)(int, int, const uint8_t *, uint8_t *);

std::vector<uint8_t> convert(Convert f, int width, int height, const std::vector<uint8_t> &source) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 3);
    f(width, height, source.data(), out.data());
    return out;
}

std::vector<uint8_t> randomFrame(int width, int height, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 2);
    for (auto &b : frame) b = static_cast<uint8_t>(rng());
    return frame;
}

// The paths besides the reference that this processor runs, with or without the selection
// among them.
std::vector<std::pair<const char *, Convert>> fastPaths(bool withSelection = true) {
    std::vector<std::pair<const char *, Convert>> paths;
    if (withSelection) paths.emplace_back("selected", yuy2ToBgr);
#if ZEL_SIMD_X86
    if (processorSimdLevel() >= SimdLevel::Sse2) paths.emplace_back("sse2", yuy2ToBgrSse2);
    if (processorSimdLevel() >= SimdLevel::Ssse3) paths.emplace_back("ssse3", yuy2ToBgrSsse3);
    if (processorSimdLevel() >= SimdLevel::Avx2) paths.emplace_back("avx2", yuy2ToBgrAvx2);
#endif
    return paths;
}

}  // namespace

// Every (Y, U, V) triple, through both the reference and the fast path: one frame of
// 1024 groups per row whose groups run through all (U, V) pairs, 128 groups per pair
// carrying the 256 luma values.
TEST(Yuy2ToBgr, EveryTripleMatchesTheDoubleFormulaOnEveryPath) {
    constexpr int kWidth = 2048, kHeight = 8192;
    std::vector<uint8_t> source(static_cast<size_t>(kWidth) * kHeight * 2);
    for (size_t k = 0; k < source.size() / 4; ++k) {
        const size_t pair = k / 128;
        source[4 * k + 0] = static_cast<uint8_t>(2 * (k % 128));
        source[4 * k + 1] = static_cast<uint8_t>(pair >> 8);
        source[4 * k + 2] = static_cast<uint8_t>(2 * (k % 128) + 1);
        source[4 * k + 3] = static_cast<uint8_t>(pair & 0xFF);
    }
    std::vector<std::uint8_t> want(static_cast<size_t>(kWidth) * kHeight * 3);
    for (int row = 0; row < kHeight; ++row) {
        const uint8_t *s = source.data() + static_cast<size_t>(row) * kWidth * 2;
        uint8_t *w = want.data() + static_cast<size_t>(kHeight - 1 - row) * kWidth * 3;  // stored bottom row first
        for (int x = 0; x < kWidth; ++x, w += 3) {
            const uint8_t *g = s + (x / 2) * 4;
            const auto pixel = expectedPixel(g[x % 2 ? 2 : 0], g[1], g[3]);
            w[0] = pixel[0], w[1] = pixel[1], w[2] = pixel[2];
        }
    }
    auto paths = fastPaths(false);
    paths.emplace_back("reference", yuy2ToBgrReference);
    for (auto [name, f] : paths) {
        const std::vector<uint8_t> got = convert(f, kWidth, kHeight, source);
        const auto [a, b] = std::mismatch(want.begin(), want.end(), got.begin());
        if (a != want.end()) {
            const size_t i = static_cast<size_t>(a - want.begin());
            const size_t row = kHeight - 1 - i / (kWidth * 3), x = i % (kWidth * 3) / 3;
            const uint8_t *g = source.data() + row * kWidth * 2 + x / 2 * 4;
            ADD_FAILURE() << name << ": Y " << int(g[x % 2 ? 2 : 0]) << " U " << int(g[1]) << " V " << int(g[3])
                          << " channel " << i % 3 << ": want " << int(*a) << ", got " << int(*b);
        }
    }
}

// Every (U, V) pair once, neighbours differing in colour, for chosen and random luma: rows
// of 509 groups shift the pairs against any block size, so that each lands at many places
// in a block and in a row's last, overlapping block.
TEST(Yuy2ToBgr, EveryColourPairAmongOthersMatchesTheReference) {
    constexpr int kGroups = 509, kRows = (65536 + kGroups - 1) / kGroups;
    std::mt19937 rng(7);
    for (int luma : {0, 1, 127, 254, 255, -1}) {  // -1: random
        std::vector<uint8_t> source(static_cast<size_t>(kGroups) * kRows * 4);
        for (size_t k = 0; k < source.size() / 4; ++k) {
            const size_t pair = k * 40503 % 65536;  // an odd step runs through every pair
            source[4 * k + 0] = static_cast<uint8_t>(luma < 0 ? rng() : luma);
            source[4 * k + 1] = static_cast<uint8_t>(pair >> 8);
            source[4 * k + 2] = static_cast<uint8_t>(luma < 0 ? rng() : 255 - luma);
            source[4 * k + 3] = static_cast<uint8_t>(pair & 0xFF);
        }
        const std::vector<uint8_t> reference = convert(yuy2ToBgrReference, 2 * kGroups, kRows, source);
        for (auto [name, f] : fastPaths())
            EXPECT_EQ(convert(f, 2 * kGroups, kRows, source), reference) << name << " luma " << luma;
    }
}

// The pairs where the green term plus 0.5 is a whole number, so that the double formula's
// rounding with Y decides, at every place of a 16-group row among grey groups.
TEST(Yuy2ToBgr, GreenTiesAtEveryPlaceMatchTheReference) {
    std::vector<std::pair<int, int>> ties;
    for (int u = 0; u < 256; ++u)
        for (int v = 0; v < 256; ++v)
            if ((5000 - 3456 * (u - 128) - 7145 * (v - 128)) % 10000 == 0) ties.emplace_back(u, v);
    ASSERT_FALSE(ties.empty());
    constexpr int kGroups = 16;
    std::vector<uint8_t> source;
    for (auto [u, v] : ties)
        for (int place = 0; place < kGroups; ++place)
            for (int luma = 0; luma < 256; ++luma)
                for (int g = 0; g < kGroups; ++g) {
                    const bool tie = g == place;
                    const uint8_t group[4] = {static_cast<uint8_t>(luma), static_cast<uint8_t>(tie ? u : 128),
                                              static_cast<uint8_t>(255 - luma), static_cast<uint8_t>(tie ? v : 128)};
                    source.insert(source.end(), group, group + 4);
                }
    const int rows = static_cast<int>(source.size() / (4 * kGroups));
    const std::vector<uint8_t> reference = convert(yuy2ToBgrReference, 2 * kGroups, rows, source);
    for (auto [name, f] : fastPaths()) EXPECT_EQ(convert(f, 2 * kGroups, rows, source), reference) << name;
}

TEST(Yuy2ToBgr, KnownGroups) {
    struct Case {
        std::array<uint8_t, 4> group;
        std::array<uint8_t, 6> pixels;
    };
    const Case cases[] = {
        {{235, 128, 16, 128}, {235, 235, 235, 16, 16, 16}},
        {{255, 255, 255, 255}, {255, 120, 255, 255, 120, 255}},
        {{0, 0, 0, 0}, {0, 136, 0, 0, 136, 0}},
    };
    auto paths = fastPaths();
    paths.emplace_back("reference", yuy2ToBgrReference);
    for (auto [name, f] : paths) {
        for (const Case &c : cases) {
            // Eight copies of the group, so that block-wise paths see it too.
            std::vector<uint8_t> frame, pixels;
            for (int i = 0; i < 8; ++i) {
                frame.insert(frame.end(), c.group.begin(), c.group.end());
                pixels.insert(pixels.end(), c.pixels.begin(), c.pixels.end());
            }
            EXPECT_EQ(convert(f, 16, 1, frame), pixels) << name;
        }
    }
}

TEST(Yuy2ToBgr, StoresTheBottomRowFirst) {
    // Top row grey 200, bottom row grey 50.
    const std::vector<uint8_t> source = {200, 128, 200, 128, 50, 128, 50, 128};
    auto paths = fastPaths();
    paths.emplace_back("reference", yuy2ToBgrReference);
    for (auto [name, f] : paths) {
        const std::vector<uint8_t> out = convert(f, 2, 2, source);
        EXPECT_EQ(out, (std::vector<uint8_t>{50, 50, 50, 50, 50, 50, 200, 200, 200, 200, 200, 200})) << name;
    }
}

TEST(Yuy2ToBgr, FastPathEqualsReferenceOnRandomFrames) {
    // Whole blocks of 8 groups, block tails, odd widths.
    const std::pair<int, int> sizes[] = {{2048, 16}, {640, 480}, {38, 3}, {6, 3},  {1, 1},  {3, 2},
                                         {17, 5},    {33, 2},    {66, 3}, {63, 4}, {95, 2}, {1283, 7}};
    unsigned seed = 1;
    for (auto [w, h] : sizes) {
        const std::vector<uint8_t> frame = randomFrame(w, h, seed++);
        const std::vector<uint8_t> reference = convert(yuy2ToBgrReference, w, h, frame);
        for (auto [name, f] : fastPaths())
            EXPECT_EQ(convert(f, w, h, frame), reference) << name << " " << w << "x" << h;
    }
}

TEST(Yuy2ToBgr, OddWidthEndsInAColourlessHalfGroup) {
    // Rows of 3 pixels are 6 bytes: a whole group and (Y0, U) of a half one, V taken as 128.
    const std::vector<uint8_t> source = {100, 128, 100, 128, 90, 200};
    auto paths = fastPaths();
    paths.emplace_back("reference", yuy2ToBgrReference);
    for (auto [name, f] : paths) {
        const std::vector<uint8_t> out = convert(f, 3, 1, source);
        const auto last = expectedPixel(90, 200, 128);
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + 6, out.end()), std::vector<uint8_t>(last.begin(), last.end()));
    }
}
