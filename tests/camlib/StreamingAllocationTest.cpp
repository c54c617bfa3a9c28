// The streaming path allocates nothing per frame: every allocation of the process is counted
// while frames stream and the test thread only waits.
#include <atomic>

#include "tests/support/AllocationCounter.h"
#include "tests/camlib/CamlibFixture.h"

using namespace zel;
using namespace zel::camlib;
using namespace zel::camlib::test;

namespace {
using StreamingAllocationTest = CamlibTest;

std::atomic<int> gFrames{0};
void onFrame(BYTE *, uintptr_t, void *) {
    // Counting starts once the thread is running and covers whole frames.
    if (++gFrames == 3) zel::test::allocations::countAllThreads = true;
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
    zel::test::allocations::countAllThreads = false;
    XQ_StopView(h);
    EXPECT_EQ(zel::test::allocations::count.load(), 0);
}
