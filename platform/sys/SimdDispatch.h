#pragma once
// The one choice of instruction set for every operation with fast paths.
//
// The processor is read once. ZEL_SCALAR=1 forces the plain references; ZEL_SIMD=sse2,
// ssse3 or avx2 caps the level below what the processor runs. Each operation lists its
// implementations by the level that selects them (the reference at Scalar) in a
// SimdOperation, which keeps the best one at or below the level in use in a function pointer.
// Fast paths live in sibling files named after their level (SpikeFilterAvx2.cpp), compiled
// for that level only where the processor is x86 (ZEL_SIMD_X86); elsewhere the references
// stand alone.
#include <atomic>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>
#include "zel/export.h"

#ifndef ZEL_SIMD_X86
#define ZEL_SIMD_X86 0
#endif

namespace zel {

enum class SimdLevel { Scalar = 0, Sse2 = 1, Ssse3 = 2, Avx2 = 3 };
inline constexpr SimdLevel kSimdLevels[] = {SimdLevel::Scalar, SimdLevel::Sse2, SimdLevel::Ssse3, SimdLevel::Avx2};

// "reference", "sse2", "ssse3", "avx2": the names ZEL_SIMD takes and zelcam simd prints.
ZEL_PLATFORM_API const char *simdLevelName(SimdLevel level);
// The best level the processor runs (Scalar where it is not x86).
ZEL_PLATFORM_API SimdLevel processorSimdLevel();
// The ceiling the environment sets: Scalar under ZEL_SCALAR=1, else the ZEL_SIMD level,
// else Avx2. An unknown ZEL_SIMD value is reported once on stderr and ignored.
ZEL_PLATFORM_API SimdLevel simdLevelCap();
// The level in use: the processor's, under the cap, unless set otherwise.
ZEL_PLATFORM_API SimdLevel simdLevel();
// Sets the level in use, capped at the processor's, and chooses every operation again
// (tests and benchmarks compare the levels).
ZEL_PLATFORM_API void setSimdLevel(SimdLevel level);

// Sets the level for a scope and restores the one before (tests and benchmarks).
class ZEL_PLATFORM_API ScopedSimdLevel {
public:
    explicit ScopedSimdLevel(SimdLevel level) : saved_(simdLevel()) { setSimdLevel(level); }
    ~ScopedSimdLevel() { setSimdLevel(saved_); }
    ScopedSimdLevel(const ScopedSimdLevel &) = delete;
    ScopedSimdLevel &operator=(const ScopedSimdLevel &) = delete;

private:
    SimdLevel saved_;
};

// One operation's chosen implementation, as zelcam simd prints it.
struct SimdChoice {
    std::string operation;
    SimdLevel implementation;
};
// Every operation of the libraries loaded so far, in the order they registered.
ZEL_PLATFORM_API std::vector<SimdChoice> simdChoices();

class ZEL_PLATFORM_API SimdOperationBase {
public:
    SimdOperationBase(const SimdOperationBase &) = delete;
    SimdOperationBase &operator=(const SimdOperationBase &) = delete;

    const char *name() const { return name_; }
    SimdLevel chosenLevel() const { return chosen_.load(std::memory_order_relaxed); }
    // Keeps the best implementation at or below level.
    virtual void choose(SimdLevel level) = 0;

protected:
    explicit SimdOperationBase(const char *name) : name_(name) {}
    ~SimdOperationBase() = default;
    // Chooses for the level in use and joins the operations setSimdLevel chooses again.
    void enrol();
    void withdraw();
    std::atomic<SimdLevel> chosen_{SimdLevel::Scalar};

private:
    const char *name_;
};

template <typename Fn>
struct SimdImplementation {
    SimdLevel level;
    Fn *function;
};

// An operation and its implementations; the list holds at most one per level and always
// the reference. Defined at namespace scope, so it is chosen before main and again by
// setSimdLevel; calls cost one indirect jump. Nothing but the registration is undone at
// exit, so late calls from other libraries' threads still find their implementation.
template <typename Fn>
class SimdOperation final : public SimdOperationBase {
public:
    SimdOperation(const char *name, std::initializer_list<SimdImplementation<Fn>> implementations)
        : SimdOperationBase(name) {
        for (const auto &i : implementations)
            if (count_ < kMaxImplementations) implementations_[count_++] = i;
        enrol();
    }
    ~SimdOperation() { withdraw(); }

    void choose(SimdLevel level) override {
        SimdImplementation<Fn> best = implementations_[0];
        for (int k = 1; k < count_; ++k) {
            const SimdImplementation<Fn> &i = implementations_[k];
            if (i.level <= level && i.level >= best.level) best = i;
        }
        function_.store(best.function, std::memory_order_relaxed);
        chosen_.store(best.level, std::memory_order_relaxed);
    }

    template <typename... Args>
    decltype(auto) operator()(Args &&...args) const {
        return function_.load(std::memory_order_relaxed)(std::forward<Args>(args)...);
    }

private:
    static constexpr int kMaxImplementations = 4;  // one per level
    SimdImplementation<Fn> implementations_[kMaxImplementations]{};
    int count_ = 0;
    std::atomic<Fn *> function_{nullptr};
};

}  // namespace zel
