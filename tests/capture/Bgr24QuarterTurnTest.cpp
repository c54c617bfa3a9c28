// The fast 24-bit quarter turn gives the reference's bytes on random pictures of every shape
// (tiles, edges that do not fill one, padded rows, both directions) and leaves the bytes
// after each new row alone.
#include "capture/Bgr24QuarterTurn.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/sys/SimdDispatch.h"

using namespace zel;
using namespace zel::capture;

TEST(Bgr24QuarterTurn, FastPathEqualsTheReferenceOnRandomPictures) {
#if ZEL_SIMD_X86
    if (processorSimdLevel() < SimdLevel::Ssse3) GTEST_SKIP() << "no SSSE3";
    std::mt19937 random(19);
    struct Case {
        int w, h, padFrom, padInto;
    };
    for (const Case &c : {Case{8, 8, 0, 0}, Case{2048, 36, 0, 0}, Case{70, 33, 2, 1}, Case{5, 3, 1, 3},
                          Case{6, 4, 0, 0}, Case{131, 67, 3, 0}, Case{1, 9, 1, 0}}) {
        const size_t from = size_t(c.w) * 3 + c.padFrom, into = size_t(c.h) * 3 + c.padInto;
        // Exactly as many bytes as the rows need: reading past them shows under the sanitizer.
        std::vector<uint8_t> source(from * (c.h - 1) + size_t(c.w) * 3);
        for (auto &b : source) b = uint8_t(random());
        for (bool ninety : {true, false}) {
            std::vector<uint8_t> expected(into * c.w, 0x5A), actual = expected;
            bgr24QuarterTurnReference(source.data(), from, c.w, c.h, expected.data(), into, ninety);
            bgr24QuarterTurnSsse3(source.data(), from, c.w, c.h, actual.data(), into, ninety);
            EXPECT_EQ(actual, expected) << c.w << "x" << c.h << (ninety ? " by 90" : " by 270");
            for (int y = 0; y < c.w; ++y)
                for (size_t i = size_t(c.h) * 3; i < into; ++i) ASSERT_EQ(actual[y * into + i], 0x5A);
        }
    }
#else
    GTEST_SKIP() << "the reference stands alone";
#endif
}
