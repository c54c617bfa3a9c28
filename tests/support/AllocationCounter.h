#pragma once
// Counts the program's allocations: a program that links the target zeltestallocations has
// its global allocation functions replaced by ones that count. An allocation is counted while
// countAllThreads is set, or on a thread that has set countThisThread.
#include <atomic>

namespace zel::test::allocations {

extern std::atomic<long> count;
extern std::atomic<bool> countAllThreads;
extern thread_local bool countThisThread;

}  // namespace zel::test::allocations
