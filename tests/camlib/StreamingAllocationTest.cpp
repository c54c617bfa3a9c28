// The streaming path allocates nothing per frame: every allocation of the process is counted
// while frames stream and the test thread only waits. Frames go to a handle without a window
// (nothing drawn) and into a real 1024 x 768 window with the snap rectangle's outline.
#include <atomic>

#include "tests/support/AllocationCounter.h"
#include "tests/camlib/CamlibFixture.h"
#include "zel/window.h"

using namespace zel;
using namespace zel::camlib;
using namespace zel::camlib::test;

namespace {
class StreamingAllocationTest : public CamlibTest, public ::testing::WithParamInterface<bool> {};

std::atomic<int> gFrames{0};
void onFrame(BYTE *, uintptr_t, void *) {
    // Counting starts once the thread is running and covers whole frames.
    if (++gFrames == 3) zel::test::allocations::countAllThreads = true;
}
}  // namespace

TEST_P(StreamingAllocationTest, FramesStreamWithoutAllocating) {
    const bool realWindow = GetParam();
    gFrames = 0;
    zel::test::allocations::count = 0;
    attachFake("USB\\VID_FEA7&PID_0030\\0", 1);
    HANDLE h;
    ASSERT_EQ(open(1, &h, 2048, 1536), XQ_OK);
    XQ_SetFrameCallBack(h, onFrame, nullptr);
    XQ_SetDoAE(h, 1, 0, nullptr, nullptr);
    XQ_SetDoAWB(h, 1, 0, nullptr, nullptr);
    HWND window = realWindow ? zel_create_window(1024, 768) : fakeWindow();
    ASSERT_NE(window, nullptr);
    if (realWindow) {
        XQ_SetSnapRect(h, 100, 80, 1900, 1400);
        XQ_SetShowSnapRect(h, 1);
    }
    ASSERT_EQ(XQ_StartView(h, "", 0, 0, 0, realWindow ? 1024 : 320, realWindow ? 768 : 240, window, 0), XQ_OK);
    // The waiting itself allocates nothing.
    while (gFrames < 30) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    zel::test::allocations::countAllThreads = false;
    XQ_StopView(h);
    EXPECT_EQ(zel::test::allocations::count.load(), 0);
    if (realWindow) {
        // The picture and its outline reached the window: the outline's corner in the
        // default black pen, the picture inside it in another colour.
        HDC dc = zel_get_dc(window);
        const int x = 100 / 2, y = 80 / 2;
        EXPECT_EQ(zel_get_pixel(dc, x, y), RGB(0, 0, 0));
        EXPECT_NE(zel_get_pixel(dc, x + 30, y + 30), RGB(0, 0, 0));
        zel_release_dc(window, dc);
        zel_destroy_window(window);
    }
}

INSTANTIATE_TEST_SUITE_P(Drawing, StreamingAllocationTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "RealWindowWithOutline" : "NoWindow"; });
