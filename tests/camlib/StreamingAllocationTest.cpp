// The streaming path allocates nothing per frame: every allocation of the process is counted
// while frames stream and the test thread only waits.
#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/camlib/CamlibFixture.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

void *counted(std::size_t size) {
    if (gCounting) ++gAllocations;
    if (void *p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void *operator new(std::size_t size) { return counted(size); }
void *operator new[](std::size_t size) { return counted(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    if (gCounting) ++gAllocations;
    return std::malloc(size ? size : 1);
}
void *operator new[](std::size_t size, const std::nothrow_t &tag) noexcept { return operator new(size, tag); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }

using namespace zel;
using namespace zel::camlib;
using namespace zel::camlib::test;

namespace {
using StreamingAllocationTest = CamlibTest;

std::atomic<int> gFrames{0};
void onFrame(BYTE *, uintptr_t, void *) {
    // Counting starts once the thread is running and covers whole frames.
    if (++gFrames == 3) gCounting = true;
}
}  // namespace

TEST_F(StreamingAllocationTest, FramesStreamWithoutAllocating) {
    attachFake("USB\\VID_FEA7&PID_0030\\0", 1);
    HANDLE h;
    ASSERT_EQ(open(1, &h, 2048, 1536), XQ_OK);
    XQ_SetFrameCallBack(h, onFrame, nullptr);
    XQ_SetDoAE(h, 1, 0, nullptr, nullptr);
    XQ_SetDoAWB(h, 1, 0, nullptr, nullptr);
    ASSERT_EQ(XQ_StartView(h, "", 0, 0, 0, 320, 240, fakeWindow(), 0), XQ_OK);
    // The waiting itself allocates nothing.
    while (gFrames < 30) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    gCounting = false;
    XQ_StopView(h);
    EXPECT_EQ(gAllocations.load(), 0);
}
