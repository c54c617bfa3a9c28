// Stopping the view, geometry changes, still grabs and uninitialising while frames stream on
// two cameras: run under the thread sanitizer, these must neither race nor deadlock.
#include <atomic>

#include "tests/camlib/CamlibFixture.h"

using namespace zel;
using namespace zel::camlib;
using namespace zel::camlib::test;

namespace {
using StreamingThreadsTest = CamlibTest;

// One counter is shared by both cameras' callbacks. It is atomic because frames arrive on the
// streaming threads while the test thread reads it.
std::atomic<int> gFrames{0};
void countFrame(BYTE *, uintptr_t, void *) { ++gFrames; }
}  // namespace

TEST_F(StreamingThreadsTest, ChangesWhileTwoCamerasStreamNeitherRaceNorDeadlock) {
    auto a = attachFake("USB\\VID_FEA7&PID_0030\\0", 1);
    auto b = attachFake("USB\\VID_FEA7&PID_0050\\0", 2);
    HANDLE ha, hb;
    ASSERT_EQ(open(1, &ha), XQ_OK);
    // The second camera gets its own 640 × 480 frame buffer, so the two streams never write into
    // the same memory.
    std::vector<uint8_t> frameB(640 * 480);
    CapInfo infoB = info_;
    infoB.frameBuffer = frameB.data();
    int index = 2;
    ASSERT_EQ(XQ_Initialize("test", &index, &infoB, &hb), XQ_OK);
    opened_.push_back(hb);
    for (HANDLE h : {ha, hb}) {
        XQ_SetFrameCallBack(h, countFrame, nullptr);
        ASSERT_EQ(XQ_StartView(h, "", 0, 0, 0, 320, 240, fakeWindow(), 0), XQ_OK);
    }
    // Each round first waits for at least one new frame, so every change below lands while both
    // streams are running.
    for (int round = 0; round < 12; ++round) {
        const int before = gFrames;
        ASSERT_TRUE(eventually([&] { return gFrames > before; }));
        XQ_SetParamColor(ha, round % 5);
        XQ_SetParamFlip(hb, round % 6);
        CapInfo info = info_;
        // The size alternates between 640 × 480 and 320 × 240, so every round changes the
        // geometry.
        info.width = round % 2 ? 320 : 640;
        info.height = round % 2 ? 240 : 480;
        info.gainRed = uint8_t(round);
        XQ_SetCapInfo(ha, &info);
        XQ_SetContrastValue(hb, round);
        XQ_SetShowVideo(ha, round % 2);
        XQ_SetSnapRect(hb, round, round, 100, 100);
        EXPECT_EQ(XQ_GetRawFrame(hb, &infoB), XQ_OK);
        // Every third round stops and restarts the second camera's view while the first keeps
        // streaming.
        if (round % 3 == 0) {
            XQ_StopView(hb);
            XQ_StartView(hb, "", 0, 0, 0, 320, 240, fakeWindow(), 0);
        }
        float fps;
        XQ_GetFrameRate(ha, &fps);
    }
    const int before = gFrames;
    ASSERT_TRUE(eventually([&] { return gFrames > before; }));
    // Uninitialise while both still stream.
    EXPECT_EQ(XQ_Uninitialize(ha), XQ_OK);
    EXPECT_EQ(XQ_Uninitialize(hb), XQ_OK);
    EXPECT_FALSE(a->isOpen());
    EXPECT_FALSE(b->isOpen());
}

TEST_F(StreamingThreadsTest, StoppingAStalledStreamReturns) {
    auto a = attachFake("USB\\VID_FEA7&PID_0030\\0", 1);
    // The fake is set to stall. Waiting for more than 3 reads makes sure the streaming thread is
    // already inside its read loop before StopView is called.
    a->stalled = true;
    HANDLE h;
    ASSERT_EQ(open(1, &h), XQ_OK);
    ASSERT_EQ(XQ_StartView(h, "", 0, 0, 0, 320, 240, fakeWindow(), 0), XQ_OK);
    ASSERT_TRUE(eventually([&] { return a->reads() > 3; }));
    EXPECT_EQ(XQ_StopView(h), XQ_OK);
    // Preset to −1 so the check proves that GetFrameRate wrote 0 after the stop.
    float fps = -1;
    XQ_GetFrameRate(h, &fps);
    EXPECT_EQ(fps, 0.0f);
}

namespace {
// Shared with the callback through the context pointer. The counters are atomic because the
// callback runs on the streaming thread.
struct Reentry {
    HANDLE camera = nullptr;
    std::atomic<int> frames{0};
    std::atomic<int> refused{0};
};
void callBackIn(BYTE *, uintptr_t, void *context) {
    auto *r = static_cast<Reentry *>(context);
    CapInfo info{};
    info.width = 320;
    info.height = 240;
    // All five calls run in every frame, stop, change and uninitialise alike, and each one must
    // return XQ_ERR_HANDLE from inside the callback.
    const int codes[] = {XQ_StopView(r->camera), XQ_SetParamColor(r->camera, 3), XQ_SetCapInfo(r->camera, &info),
                         XQ_StartView(r->camera, "", 0, 0, 0, 1, 1, reinterpret_cast<HWND>(uintptr_t(1)), 0),
                         XQ_Uninitialize(r->camera)};
    for (int code : codes) r->refused += code == XQ_ERR_HANDLE;
    ++r->frames;
}
}  // namespace

TEST_F(StreamingThreadsTest, CallbacksCannotStopOrChangeTheStreamTheyRunOn) {
    attachFake("USB\\VID_FEA7&PID_0030\\0", 1);
    Reentry r;
    ASSERT_EQ(open(1, &r.camera), XQ_OK);
    XQ_SetFrameCallBack(r.camera, callBackIn, &r);
    ASSERT_EQ(XQ_StartView(r.camera, "", 0, 0, 0, 320, 240, fakeWindow(), 0), XQ_OK);
    ASSERT_TRUE(eventually([&] { return r.frames >= 3; }));
    EXPECT_EQ(XQ_StopView(r.camera), XQ_OK);
    // Read after StopView, so no more frames arrive. Every call in every frame must have been
    // refused.
    EXPECT_EQ(r.refused, 5 * r.frames);
    CameraDevice *d = DeviceRegistry::instance().find(r.camera);
    ASSERT_NE(d, nullptr);
    // The refused SetParamColor(3) must have left the colour mode at 0.
    EXPECT_EQ(d->preview().colorMode, 0);
}
