// The fast YUY2 quarter turn gives the reference's bytes on random pictures of every shape:
// tiles, edges that do not fill one, padded rows, both directions.
#include "capture/Yuy2QuarterTurn.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/sys/SimdDispatch.h"

using namespace zel;
using namespace zel::capture;

TEST(Yuy2QuarterTurn, FastPathEqualsTheReferenceOnRandomPictures) {
#if ZEL_SIMD_X86
    if (processorSimdLevel() < SimdLevel::Sse2) GTEST_SKIP() << "no SSE2";
    std::mt19937 random(17);
    struct Case {
        int w, h, padFrom, padInto;
    };
    for (const Case &c : {Case{8, 8, 0, 0}, Case{2048, 64, 0, 0}, Case{70, 34, 4, 8}, Case{6, 10, 0, 4},
                          Case{130, 266, 12, 0}, Case{2, 2, 0, 0}}) {
        const size_t from = size_t(c.w) * 2 + c.padFrom, into = size_t(c.h) * 2 + c.padInto;
        std::vector<uint8_t> source(from * c.h);
        for (auto &b : source) b = uint8_t(random());
        for (bool ninety : {true, false}) {
            std::vector<uint8_t> expected(into * c.w, 0x5A), actual = expected;
            yuy2QuarterTurnReference(source.data(), from, c.w, c.h, expected.data(), into, ninety);
            yuy2QuarterTurnSse2(source.data(), from, c.w, c.h, actual.data(), into, ninety);
            EXPECT_EQ(actual, expected) << c.w << "x" << c.h << (ninety ? " by 90" : " by 270");
        }
    }
#else
    GTEST_SKIP() << "the reference stands alone";
#endif
}
