/*
 * Keeps one process-wide level and a list of enrolled operations under a mutex. setSimdLevel
 * stores a level and makes every enrolled operation choose again; an operation that enrols later
 * chooses for the level stored at that moment. The processor level and the environment cap are
 * each read once, and the starting level is the lower of the two.
 */
#include "platform/sys/SimdDispatch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/sys/ScalarMode.h"

namespace zel {
namespace {

SimdLevel readProcessor() {
#if ZEL_SIMD_X86
    // Prepares the data that __builtin_cpu_supports reads; this can run during static
    // initialization, before main.
    __builtin_cpu_init();
    // Checked from best to worst, so the first supported level wins.
    if (__builtin_cpu_supports("avx2")) return SimdLevel::Avx2;
    if (__builtin_cpu_supports("ssse3")) return SimdLevel::Ssse3;
    if (__builtin_cpu_supports("sse2")) return SimdLevel::Sse2;
#endif
    return SimdLevel::Scalar;
}

SimdLevel readCap() {
    if (scalarForced()) return SimdLevel::Scalar;
    const char *value = std::getenv("ZEL_SIMD");
    // Unset or empty sets no cap below Avx2, the top level.
    if (value == nullptr || *value == '\0') return SimdLevel::Avx2;
    for (SimdLevel level : kSimdLevels)
        if (level != SimdLevel::Scalar && std::strcmp(value, simdLevelName(level)) == 0) return level;
    // simdLevelCap caches this result, so the message is printed once.
    std::fprintf(stderr, "ZEL_SIMD: unknown level '%s' (sse2, ssse3 or avx2); ignored\n", value);
    return SimdLevel::Avx2;
}

struct Registry {
    std::mutex mutex;
    std::vector<SimdOperationBase *> operations;
    // SimdLevel compares in enum order Scalar < Sse2 < Ssse3 < Avx2, so min picks the weaker
    // level.
    std::atomic<SimdLevel> level{std::min(processorSimdLevel(), simdLevelCap())};
};

// Never destroyed: operations of libraries unloaded at exit still withdraw from it.
Registry &registry() {
    static Registry *r = new Registry;
    return *r;
}

}  // namespace

const char *simdLevelName(SimdLevel level) {
    switch (level) {
    case SimdLevel::Scalar: return "reference";
    case SimdLevel::Sse2: return "sse2";
    case SimdLevel::Ssse3: return "ssse3";
    case SimdLevel::Avx2: return "avx2";
    }
    return "reference";
}

SimdLevel processorSimdLevel() {
    static const SimdLevel level = readProcessor();
    return level;
}

SimdLevel simdLevelCap() {
    static const SimdLevel cap = readCap();
    return cap;
}

SimdLevel simdLevel() { return registry().level.load(std::memory_order_relaxed); }

void setSimdLevel(SimdLevel level) {
    Registry &r = registry();
    const std::lock_guard lock(r.mutex);
    // Only the processor's level caps this; the environment cap is not applied again, so tests may
    // go above ZEL_SIMD.
    level = std::min(level, processorSimdLevel());
    r.level.store(level, std::memory_order_relaxed);
    for (SimdOperationBase *op : r.operations) op->choose(level);
}

std::vector<SimdChoice> simdChoices() {
    Registry &r = registry();
    const std::lock_guard lock(r.mutex);
    std::vector<SimdChoice> choices;
    for (const SimdOperationBase *op : r.operations) {
        // A library linked twice into one program registers its operations twice.
        const bool seen =
            std::any_of(choices.begin(), choices.end(), [&](const SimdChoice &c) { return c.operation == op->name(); });
        if (!seen) choices.push_back({op->name(), op->chosenLevel()});
    }
    return choices;
}

void SimdOperationBase::enrol() {
    Registry &r = registry();
    const std::lock_guard lock(r.mutex);
    // Choosing under the lock before joining the list means a concurrent setSimdLevel cannot leave
    // this operation on an old level.
    choose(r.level.load(std::memory_order_relaxed));
    r.operations.push_back(this);
}

void SimdOperationBase::withdraw() {
    Registry &r = registry();
    const std::lock_guard lock(r.mutex);
    // Erase-remove drops every copy of this pointer.
    r.operations.erase(std::remove(r.operations.begin(), r.operations.end(), this), r.operations.end());
}

}  // namespace zel
