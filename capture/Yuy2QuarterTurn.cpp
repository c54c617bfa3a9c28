#include "capture/Yuy2QuarterTurn.h"

#include <algorithm>

#include "capture/Yuy2QuarterTurnRows.h"
#include "platform/sys/SimdDispatch.h"

namespace zel::capture {

namespace {

// Square blocks of row pairs by groups, so that the rows one block reads and writes stay in
// the cache while it is copied.
constexpr int kTurnBlock = 32;

template <bool Ninety>
void turnBlocks(const uint8_t *src, size_t from, int w, int h, uint8_t *to, size_t into) {
    const int pairs = h / 2, groups = w / 2;
    for (int ib = 0; ib < pairs; ib += kTurnBlock)
        for (int gb = 0; gb < groups; gb += kTurnBlock)
            turn16::turnGroups<Ninety>(src, from, w, h, to, into, ib, std::min(ib + kTurnBlock, pairs), gb,
                                       std::min(gb + kTurnBlock, groups));
}

}  // namespace

void yuy2QuarterTurnReference(const uint8_t *source, size_t from, int w, int h, uint8_t *to, size_t into, bool ninety) {
    if (ninety) turnBlocks<true>(source, from, w, h, to, into);
    else turnBlocks<false>(source, from, w, h, to, into);
}

namespace {
const SimdOperation<decltype(yuy2QuarterTurnReference)> kYuy2QuarterTurn{
    "yuy2QuarterTurn",
    {
        {SimdLevel::Scalar, yuy2QuarterTurnReference},
#if ZEL_SIMD_X86
        {SimdLevel::Sse2, yuy2QuarterTurnSse2},
#endif
    }};
}  // namespace

void yuy2QuarterTurn(const uint8_t *source, size_t from, int w, int h, uint8_t *to, size_t into, bool ninety) {
    kYuy2QuarterTurn(source, from, w, h, to, into, ninety);
}

}  // namespace zel::capture
