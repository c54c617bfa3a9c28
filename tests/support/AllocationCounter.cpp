/*
 * Replaces the program's global operator new and delete so that allocations are counted in count
 * while countAllThreads is set or the current thread has set countThisThread. Every form of new
 * goes through counted, which asks malloc for at least one byte; the throwing forms turn a null
 * result into std::bad_alloc, the nothrow forms return it as is. Every form of delete frees
 * through release with std::free, matching counted's malloc, and frees are not counted.
 */
#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace zel::test::allocations {

std::atomic<long> count{0};
std::atomic<bool> countAllThreads{false};
thread_local bool countThisThread = false;

namespace {
void *counted(std::size_t size) noexcept {
    // Only allocations are counted; the flag of one thread does not count allocations made on
    // others.
    if (countAllThreads || countThisThread) ++count;
    return std::malloc(size ? size : 1);
}
}  // namespace

// Kept out of line so that the compiler does not pair the replaced new and delete itself.
[[gnu::noinline]] void release(void *p) noexcept { std::free(p); }

}  // namespace zel::test::allocations

using zel::test::allocations::counted;
using zel::test::allocations::release;

void *operator new(std::size_t size) {
    if (void *p = counted(size)) return p;
    throw std::bad_alloc();
}
// The array form shares the throwing single-object path, so it is counted and fails the same way.
void *operator new[](std::size_t size) { return operator new(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return counted(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return counted(size); }
void operator delete(void *p) noexcept { release(p); }
void operator delete[](void *p) noexcept { release(p); }
void operator delete(void *p, std::size_t) noexcept { release(p); }
void operator delete[](void *p, std::size_t) noexcept { release(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { release(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { release(p); }
