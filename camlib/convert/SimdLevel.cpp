/*
 * Keeps the level in use in one atomic, which is set on first use to the processor's best level
 * unless scalarForced. setSimdLevel replaces that level, capped at what the processor supports.
 */
#include "camlib/convert/SimdLevel.h"
#include "platform/sys/ScalarMode.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace zel::camlib {
namespace {

SimdLevel initialLevel() {
    if (scalarForced()) return SimdLevel::Scalar;
    return supportedSimdLevel();
}

std::atomic<SimdLevel> &current() {
    static std::atomic<SimdLevel> level{initialLevel()};
    return level;
}

}  // namespace

SimdLevel supportedSimdLevel() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return SimdLevel::Avx2;
    if (__builtin_cpu_supports("ssse3")) return SimdLevel::Ssse3;
    return SimdLevel::Scalar;
}

SimdLevel simdLevel() { return current().load(std::memory_order_relaxed); }

void setSimdLevel(SimdLevel level) {
    const SimdLevel best = supportedSimdLevel();
    // The cap relies on the enum's order, Scalar < Ssse3 < Avx2.
    current().store(level > best ? best : level, std::memory_order_relaxed);
}

}  // namespace zel::camlib
