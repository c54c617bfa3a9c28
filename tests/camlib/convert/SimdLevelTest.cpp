/*
 * Requests Avx2 through a ScopedSimdLevel, expects simdLevel() to stay at or below
 * supportedSimdLevel(), then sets Scalar and reads it back.
 */
#include "camlib/convert/SimdLevel.h"

#include <gtest/gtest.h>

#include "tests/camlib/convert/ConvertTestSupport.h"

namespace zel::camlib {
namespace {

TEST(SimdLevel, ChosenLevelNeverExceedsTheProcessor) {
    test::ScopedSimdLevel scoped(SimdLevel::Avx2);
    EXPECT_LE(simdLevel(), supportedSimdLevel());
    setSimdLevel(SimdLevel::Scalar);
    EXPECT_EQ(simdLevel(), SimdLevel::Scalar);
}

}  // namespace
}  // namespace zel::camlib
