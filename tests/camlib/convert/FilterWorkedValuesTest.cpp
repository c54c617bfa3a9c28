// The Sharp chain and the still interpolation against values worked out independently: a
// small picture worked by hand, and a second, deliberately plain implementation written from
// the description of the filters (every formula spelt out per pixel, no shared helpers),
// compared on small pictures at every position the description defines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "camlib/convert/FrameConverter.h"
#include "camlib/convert/PlaneFilters.h"
#include "camlib/convert/SharpChain.h"
#include "camlib/convert/StillInterpolation.h"
#include "tests/camlib/convert/ConvertTestSupport.h"

namespace zel::camlib {
namespace {

// A plane of ints addressed [y][x].
struct Plane {
    int width, height;
    std::vector<int> v;
    Plane(int w, int h) : width(w), height(h), v(size_t(w) * size_t(h), 0) {}
    int &at(int y, int x) { return v[size_t(y) * size_t(width) + size_t(x)]; }
    int at(int y, int x) const { return v[size_t(y) * size_t(width) + size_t(x)]; }
};

int saturate16(int value) { return std::clamp(value, -32768, 32767); }

// Colour c (0 blue, 1 green, 2 red) of a 24-bit picture as a plane.
Plane colourPlane(const std::vector<uint8_t> &picture, int width, int height, int c) {
    Plane p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.at(y, x) = picture[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)];
    return p;
}

// G: (1 2 1; 2 4 2; 1 2 1) / 16 truncated, at rows 1 .. height-3 and columns 1 .. width-2.
int plainGaussian(const Plane &p, int y, int x) {
    return (p.at(y - 1, x - 1) + 2 * p.at(y - 1, x) + p.at(y - 1, x + 1) + 2 * p.at(y, x - 1) + 4 * p.at(y, x) +
            2 * p.at(y, x + 1) + p.at(y + 1, x - 1) + 2 * p.at(y + 1, x) + p.at(y + 1, x + 1)) >>
           4;
}
// B: saturating sum of the nine neighbours.
int plainBox(const Plane &p, int y, int x) {
    int sum = 0;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) sum = saturate16(sum + p.at(y + i, x + j));
    return sum;
}
// E: sum of |9 L(q) - Lbox(y, x)| over the nine neighbours q, each term and the sum at most 32767.
int plainEdge(const Plane &sum, int y, int x) {
    const int box = plainBox(sum, y, x);
    int e = 0;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            e = std::min(32767, e + std::min(32767, std::abs(saturate16(9 * sum.at(y + i, x + j)) - box)));
    return e;
}

// The Sharp chain, plainly: every colour smoothed; where the edge measure of the summed
// smoothed colours exceeds 1000, each colour moved from its 3x3 mean by nine times its
// deviation. Defined at rows 2 .. height-4 and columns 2 .. width-3, where every smoothed
// value it reads exists.
std::vector<std::optional<int>> plainSharp(const std::vector<uint8_t> &picture, int width, int height) {
    std::vector<Plane> smooth;
    Plane sum(width, height);
    for (int c = 0; c < 3; ++c) {
        const Plane p = colourPlane(picture, width, height, c);
        Plane s(width, height);
        for (int y = 1; y <= height - 3; ++y)
            for (int x = 1; x <= width - 2; ++x) s.at(y, x) = plainGaussian(p, y, x);
        smooth.push_back(s);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            sum.at(y, x) = saturate16(smooth[0].at(y, x) + smooth[1].at(y, x) + smooth[2].at(y, x));
    std::vector<std::optional<int>> out(size_t(width) * size_t(height) * 3);
    for (int y = 2; y <= height - 4; ++y)
        for (int x = 2; x <= width - 3; ++x) {
            const bool edge = plainEdge(sum, y, x) > 1000;
            for (int c = 0; c < 3; ++c) {
                const int w = smooth[size_t(c)].at(y, x);
                const int t2 = edge ? saturate16(w + saturate16(9 * w - plainBox(smooth[size_t(c)], y, x))) : w;
                out[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)] = std::clamp(t2, 0, 255);
            }
        }
    return out;
}

// The weight table entry i = 255 s + j: 100 exp(-(j^2 / 20000 + s / 2)) truncated, for the
// squared distances s in {0, 1, 2, 4, 5, 8}; nothing for other entries.
std::optional<int> plainWeight(int i) {
    const int s = i / 255, j = i % 255;
    if (s != 0 && s != 1 && s != 2 && s != 4 && s != 5 && s != 8) return std::nullopt;
    return int(100.0 * std::exp(-(double(j) * j / 20000.0 + s / 2.0)));
}

// The refinement of one colour at (y, x): 6 g - 5 N / D over the range-weighted neighbours.
std::optional<int> plainRefined(const Plane &p, int y, int x) {
    const int g = p.at(y, x);
    int n = 100 * g, d = 100;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) {
            if (i == 0 && j == 0) continue;
            const int v = p.at(y + i, x + j);
            const std::optional<int> w = plainWeight((i == 0 || j == 0 ? 256 : 512) + std::abs(g - v));
            if (!w) return std::nullopt;  // an entry the table leaves to the implementer
            n += *w * v;
            d += *w;
        }
    return std::clamp(6 * g - (5 * n) / d, 0, 255);
}

// The still interpolation after its conversion, plainly: where the edge measure of the summed
// colours reaches 1024, every colour refined. Defined at rows 1 .. height-2 and columns
// 1 .. width-2.
std::vector<std::optional<int>> plainStill(const std::vector<uint8_t> &converted, int width, int height) {
    std::vector<Plane> planes;
    Plane sum(width, height);
    for (int c = 0; c < 3; ++c) planes.push_back(colourPlane(converted, width, height, c));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) sum.at(y, x) = planes[0].at(y, x) + planes[1].at(y, x) + planes[2].at(y, x);
    std::vector<std::optional<int>> out(size_t(width) * size_t(height) * 3);
    for (int y = 1; y <= height - 2; ++y)
        for (int x = 1; x <= width - 2; ++x) {
            const bool edge = plainEdge(sum, y, x) >= 1024;
            for (int c = 0; c < 3; ++c)
                out[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)] =
                    edge ? plainRefined(planes[size_t(c)], y, x) : std::optional<int>(planes[size_t(c)].at(y, x));
        }
    return out;
}

// Positions where the picture differs from the defined expected values: "" when none.
std::string differences(const std::vector<uint8_t> &picture, const std::vector<std::optional<int>> &expected,
                        int width) {
    int wrong = 0, compared = 0;
    std::string first;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (!expected[i]) continue;
        ++compared;
        if (picture[i] != *expected[i] && wrong++ == 0)
            first = " first at x " + std::to_string(i / 3 % size_t(width)) + " y " +
                    std::to_string(i / 3 / size_t(width)) + " colour " + std::to_string(i % 3) + ": " +
                    std::to_string(picture[i]) + " for " + std::to_string(*expected[i]);
    }
    if (compared == 0) return "nothing compared";
    return wrong ? std::to_string(wrong) + " of " + std::to_string(compared) + " differ;" + first : "";
}

// Pictures with flat areas, soft ramps, hard steps and noise, so that both sides of the
// edge gates occur.
std::vector<uint8_t> testPicture(int width, int height, uint32_t seed, int pictureRows) {
    std::mt19937 random(seed);
    std::vector<uint8_t> p(3 * size_t(width) * size_t(pictureRows), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                const int region = (x * 4 / width) + 4 * (y * 2 / height);
                int v = 0;
                switch (region % 4) {
                case 0: v = 90 + 10 * c; break;                 // flat
                case 1: v = 40 + 7 * x + 3 * y + c; break;      // ramp
                case 2: v = (x + y) % 5 < 2 ? 30 : 210; break;  // hard steps
                default: v = int(random() % 240); break;        // noise
                }
                if (region >= 4) v = 250 - v / 2;
                p[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)] = uint8_t(std::clamp(v, 0, 250));
            }
    return p;
}

// Worked by hand: on a grey 40 field a single 136 spike. G: spike 40 + 96 * 4/16 = 64, its
// four side neighbours 40 + 96 * 2/16 = 52, its four corner neighbours 40 + 96/16 = 46.
// Edge measure (x3 for three equal colours) and result W + (9 W - box):
//   spike:  box 456, E = 3 (120 + 4*12 + 4*42) = 1008 > 1000 -> 64 + 120 = 184;
//   side:   box 432, E = 3 (3*36 + 144 + 2*18 + 3*72) = 1512 -> 52 + 36 = 88;
//   corner: box 414, E = 3 (162 + 2*54 + 5*54 + 0) = 1620   -> 46 + 0 = 46;
//   two to the side: box 384, E = 3 (2*30 + 84 + 6*24) = 864 -> unsharpened 40.
TEST(SharpChainWorked, SpikeByHand) {
    constexpr int width = 12, height = 12, cx = 5, cy = 5;
    for (bool plain : {false, true}) {
        test::OwnedSharpPlanes planes(width, height);
        std::vector<uint8_t> picture = test::pictureBuffer(width, height, 40);
        for (int c = 0; c < 3; ++c) picture[(size_t(cy) * width + cx) * 3 + size_t(c)] = 136;
        (plain ? sharpChainReference : sharpChain)(picture.data(), width, height, planes.view);
        const auto at = [&](int dy, int dx) {
            return int(picture[(size_t(cy + dy) * width + size_t(cx + dx)) * 3 + 1]);
        };
        EXPECT_EQ(at(0, 0), 184) << plain;
        for (auto [dy, dx] : {std::pair{0, 1}, {0, -1}, {1, 0}, {-1, 0}})
            EXPECT_EQ(at(dy, dx), 88) << plain << dy << dx;
        for (auto [dy, dx] : {std::pair{1, 1}, {1, -1}, {-1, 1}, {-1, -1}})
            EXPECT_EQ(at(dy, dx), 46) << plain << dy << dx;
        for (auto [dy, dx] : {std::pair{0, 2}, {2, 0}, {0, -2}, {-2, 0}, {2, 2}})
            EXPECT_EQ(at(dy, dx), 40) << plain << dy << dx;
    }
}

// Each step of the chain: the Gaussian, the box sum and the edge measure, with values large
// enough that the box sum and the edge measure saturate.
TEST(SharpChainWorked, StepsMatchThePlainFormulas) {
    constexpr int width = 21, height = 11;
    const size_t count = size_t(width) * height;
    std::mt19937 random(7);
    std::vector<uint8_t> bytes(count), smooth(count);
    std::vector<int16_t> large(count), boxed(count), sums(count), sumsBoxed(count), edges(count);
    Plane b(width, height), l(width, height), s(width, height);
    for (size_t i = 0; i < count; ++i) {
        b.v[i] = bytes[i] = uint8_t(random());
        l.v[i] = large[i] = int16_t(random() % 32768);
        s.v[i] = sums[i] = int16_t(random() % 2 ? 3640 : random() % 200);  // 9 x 3640 still fits
    }
    gaussianSmooth(bytes.data(), smooth.data(), width, height);
    boxSum(large.data(), boxed.data(), width, height);
    boxSum(sums.data(), sumsBoxed.data(), width, height);
    edgeMeasure(sums.data(), sumsBoxed.data(), edges.data(), width, height);
    int boxSaturated = 0, edgeSaturated = 0;
    for (int y = 1; y <= height - 2; ++y)
        for (int x = 1; x <= width - 2; ++x) {
            const size_t i = size_t(y) * width + size_t(x);
            if (y <= height - 3) {
                EXPECT_EQ(smooth[i], plainGaussian(b, y, x)) << x << "," << y;
            }
            EXPECT_EQ(boxed[i], plainBox(l, y, x)) << x << "," << y;
            EXPECT_EQ(edges[i], plainEdge(s, y, x)) << x << "," << y;
            boxSaturated += plainBox(l, y, x) == 32767;
            edgeSaturated += plainEdge(s, y, x) == 32767;
        }
    EXPECT_GT(boxSaturated, 0);
    EXPECT_GT(edgeSaturated, 0);
}

TEST(SharpChainWorked, WholeChainMatchesThePlainOne) {
    for (auto [width, height] : {std::pair{16, 12}, {23, 9}, {40, 17}}) {
        const std::vector<uint8_t> before = testPicture(width, height, uint32_t(width), height + 2);
        const auto expected = plainSharp(before, width, height);
        for (bool plain : {false, true}) {
            test::OwnedSharpPlanes planes(width, height);
            std::vector<uint8_t> picture = before;
            (plain ? sharpChainReference : sharpChain)(picture.data(), width, height, planes.view);
            EXPECT_EQ(differences(picture, expected, width), "") << width << "x" << height << (plain ? " plain" : "");
        }
    }
}

// The gate (edge measure 1024 and above), the range weights and the refinement.
TEST(StillInterpolationWorked, MatchesThePlainOne) {
    const test::RangeTables tables;
    for (auto [width, height] : {std::pair{16, 12}, {22, 10}, {40, 18}}) {
        // A mosaic of flat parts, ramps, steps and noise; its conversion is checked elsewhere.
        const std::vector<uint8_t> scene = testPicture(width, height, uint32_t(height), height);
        std::vector<uint8_t> mosaic(size_t(width) * height);
        for (size_t i = 0; i < mosaic.size(); ++i) mosaic[i] = scene[i * 3 + i % 3];
        std::vector<uint8_t> converted = test::pictureBuffer(width, height);
        std::vector<uint8_t> copy = mosaic;
        const FrameConverter converter(MosaicPhase::Rggb);
        converter.convertStill(width, height, converted.data(), copy.data(), 16);
        const auto expected = plainStill(converted, width, height);
        int refined = 0, kept = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            if (expected[i]) (*expected[i] == converted[i] ? kept : refined)++;
        EXPECT_GT(refined, 0);
        EXPECT_GT(kept, 0);
        for (bool plain : {false, true}) {
            std::vector<uint8_t> picture = test::pictureBuffer(width, height);
            copy = mosaic;
            (plain ? stillInterpolateReference : stillInterpolate)(converter, width, height, picture.data(),
                                                                   copy.data(), 16, tables.weightsInt.data());
            EXPECT_EQ(differences(picture, expected, width), "") << width << "x" << height << (plain ? " plain" : "");
        }
    }
}

}  // namespace
}  // namespace zel::camlib
