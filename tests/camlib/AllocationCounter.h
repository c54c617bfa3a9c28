#pragma once
// Replaces the program's global allocation functions with ones that count; include it in
// exactly one file of a program. An allocation is counted while countAllThreads is set, or
// on a thread that has set countThisThread.
#include <atomic>
#include <cstdlib>
#include <new>

namespace zel::test::allocations {

inline std::atomic<long> count{0};
inline std::atomic<bool> countAllThreads{false};
inline thread_local bool countThisThread = false;

inline void *counted(std::size_t size) noexcept {
    if (countAllThreads || countThisThread) ++count;
    return std::malloc(size ? size : 1);
}
// Kept out of line so that the compiler does not pair the replaced new and delete itself.
[[gnu::noinline]] inline void release(void *p) noexcept { std::free(p); }

}  // namespace zel::test::allocations

void *operator new(std::size_t size) {
    if (void *p = zel::test::allocations::counted(size)) return p;
    throw std::bad_alloc();
}
void *operator new[](std::size_t size) { return operator new(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return zel::test::allocations::counted(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return zel::test::allocations::counted(size); }
void operator delete(void *p) noexcept { zel::test::allocations::release(p); }
void operator delete[](void *p) noexcept { zel::test::allocations::release(p); }
void operator delete(void *p, std::size_t) noexcept { zel::test::allocations::release(p); }
void operator delete[](void *p, std::size_t) noexcept { zel::test::allocations::release(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { zel::test::allocations::release(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { zel::test::allocations::release(p); }
