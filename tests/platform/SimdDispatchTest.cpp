/*
 * Tests the SIMD dispatcher. The active level never rises above the processor's level, and
 * ScopedSimdLevel sets a level for one scope. A SimdOperation runs its highest implementation that
 * does not exceed the active level, and it reports that choice through simdChoices. Destroying the
 * operation removes it from that list.
 */
#include "platform/sys/SimdDispatch.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zel {
namespace {

// Each implementation returns a distinct number so the tests can tell which one ran.
int reference(int) { return 0; }
int sse2(int) { return 1; }
int avx2(int) { return 3; }

TEST(SimdDispatch, ChosenLevelNeverExceedsTheProcessor) {
    // Requests Avx2 even on a processor without it; the effective level must still be capped.
    ScopedSimdLevel scoped(SimdLevel::Avx2);
    EXPECT_LE(simdLevel(), processorSimdLevel());
    setSimdLevel(SimdLevel::Scalar);
    EXPECT_EQ(simdLevel(), SimdLevel::Scalar);
}

TEST(SimdDispatch, AnOperationRunsTheBestImplementationAtOrBelowTheLevel) {
    const SimdOperation<int(int)> op{
        "testOperation", {{SimdLevel::Scalar, reference}, {SimdLevel::Sse2, sse2}, {SimdLevel::Avx2, avx2}}};
    const auto listed = [] {
        const auto choices = simdChoices();
        const auto it = std::find_if(choices.begin(), choices.end(),
                                     [](const SimdChoice &c) { return c.operation == "testOperation"; });
        return it == choices.end() ? -1 : static_cast<int>(it->implementation);
    };
    struct Case {
        SimdLevel level;
        int expected;
    };
    // Ssse3 has no implementation of its own, so it falls back to the Sse2 one and expects 1.
    for (Case c :
         {Case{SimdLevel::Scalar, 0}, Case{SimdLevel::Sse2, 1}, Case{SimdLevel::Ssse3, 1}, Case{SimdLevel::Avx2, 3}}) {
        // Levels the processor lacks cannot take effect, so those cases are skipped.
        if (c.level > processorSimdLevel()) continue;
        ScopedSimdLevel scoped(c.level);
        EXPECT_EQ(op(0), c.expected) << simdLevelName(c.level);
        // simdChoices must report the same implementation that the call just ran.
        EXPECT_EQ(listed(), c.expected) << simdLevelName(c.level);
    }
}

TEST(SimdDispatch, LevelNames) {
    EXPECT_STREQ(simdLevelName(SimdLevel::Scalar), "reference");
    EXPECT_STREQ(simdLevelName(SimdLevel::Sse2), "sse2");
    EXPECT_STREQ(simdLevelName(SimdLevel::Ssse3), "ssse3");
    EXPECT_STREQ(simdLevelName(SimdLevel::Avx2), "avx2");
}

// The operation ends with this block, before the list is read.
TEST(SimdDispatch, AWithdrawnOperationIsNoLongerListed) {
    { const SimdOperation<int(int)> op{"shortLived", {{SimdLevel::Scalar, reference}}}; }
    const auto choices = simdChoices();
    EXPECT_TRUE(
        std::none_of(choices.begin(), choices.end(), [](const SimdChoice &c) { return c.operation == "shortLived"; }));
}

}  // namespace
}  // namespace zel
