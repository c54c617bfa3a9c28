// The capture-library adapter without the library, with a stand-in library that lacks some
// exports, and with the real library and a simulated UVC camera whose button is pressed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "desk/common/CCaptureAdapter.h"
#include "desk/common/MessageEvent.h"
#include "platform/devices/DeviceIo.h"
#include "platform/dl/DynamicLibrary.h"
#include "platform/sim/SimulatedDevices.h"
#include "tests/capture/CaptureTestSupport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"
#include "zel/window.h"

namespace {

using zel::desk::CCaptureAdapter;
using zel::desk::MessageEvent;

// Collects the window messages posted to it.
class MessageSink : public QObject {
public:
    struct Message {
        unsigned message;
        uintptr_t wParam;
        intptr_t lParam;
    };
    std::vector<Message> received;

protected:
    bool event(QEvent *e) override {
        if (e->type() != MessageEvent::eventType()) return QObject::event(e);
        const auto *m = static_cast<MessageEvent *>(e);
        received.push_back({m->message(), m->wParam(), m->lParam()});
        return true;
    }
};

// Runs Qt's and the window layer's queues until the condition holds or 20 s have passed,
// looking at it every stepMs.
bool pumpUntil(const std::function<bool()> &condition, int stepMs = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents();
        zel_pump_messages(stepMs);
    }
    return true;
}

void pumpFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    pumpUntil([&] { return std::chrono::steady_clock::now() > end; });
}

class CaptureAdapterTest : public ::testing::Test {
protected:
    zel::test::ScratchDir scratch;
    zel::test::ScopedEnv env;
};

// The build folder's own libCapture.so is on the loader's search path, so the library is
// made unloadable instead: a file of that name that is no library comes first.
TEST_F(CaptureAdapterTest, WithoutTheLibraryNothingIsCalledAndOperationsAnswerYes) {
    scratch.write("broken/libCapture.so", "not a library");
    env.set("ZEL_LIBRARY_PATH", scratch / "broken");
    CCaptureAdapter adapter(nullptr);
    EXPECT_FALSE(adapter.libraryLoaded());
    EXPECT_FALSE(adapter.IsOk());
    // The buffer exists all the same and is the context's bmpBuffer; nothing else is set.
    ASSERT_NE(adapter.frameBuffer(), nullptr);
    EXPECT_EQ(adapter.context().bmpBuffer, adapter.frameBuffer());
    EXPECT_EQ(CCaptureAdapter::currentContext(), &adapter.context());
    EXPECT_TRUE(adapter.StartView());
    EXPECT_TRUE(adapter.StopView());
    EXPECT_TRUE(adapter.SetSelectedArea(0, 0, 100, 100));
    EXPECT_TRUE(adapter.SetOriginalPix(0, 0));
    adapter.GetRgbFrameToJpeg("a.jpg");
    adapter.Uninitialize();
    EXPECT_EQ(adapter.context().bmpBytes, 0);
}

TEST_F(CaptureAdapterTest, AMissingExportMakesOnlyItsOwnOperationDoNothing) {
    env.set("ZEL_LIBRARY_PATH", CAPTURE_STUB_DIR);
    auto adapter = std::make_unique<CCaptureAdapter>(nullptr);
    ASSERT_TRUE(adapter->libraryLoaded());
    EXPECT_TRUE(adapter->IsOk());  // the low byte of 0x101
    auto log = zel::dl::DynamicLibrary::load("Capture.dll");
    ASSERT_TRUE(log);
    const auto stubLog = log->function<const char *(*)()>("CaptureStubLog");
    ASSERT_NE(stubLog, nullptr);
    EXPECT_EQ(std::string(stubLog()), "Initialize(zeroed) ");

    log->function<void (*)()>("CaptureStubClear")();
    struct Case {
        const char *operation;
        std::function<bool()> call;
        bool result;
    } cases[] = {
        {"StartView", [&] { return adapter->StartView(); }, true},
        {"StopView", [&] { return adapter->StopView(); }, false},
        {"SetSlelectedArea", [&] { return adapter->SetSelectedArea(1, 2, 3, 4); }, false},
        {"SetOriginalPix", [&] { return adapter->SetOriginalPix(3, 4); }, true},
    };
    for (const auto &c : cases) EXPECT_EQ(c.call(), c.result) << c.operation;
    adapter->LockSelectBox();
    adapter->UnLockSelectBox();  // missing
    adapter->GetRgbFrameBySelectToJpeg("a.jpg");
    adapter->GetRgbFrameToJpeg("b.jpg");  // missing
    adapter->ZoomVideo(2);                // missing
    adapter->Uninitialize();
    EXPECT_EQ(std::string(stubLog()),
              "StartView SetOriginalPix(3,4) LockSelectBox GetRgbFrameBySelectToJpeg(a.jpg) Uninitialize ");
    adapter.reset();
    EXPECT_EQ(CCaptureAdapter::currentContext(), nullptr);
}

TEST_F(CaptureAdapterTest, OnePressOfTheCameraButtonPostsOneCaptureCommand) {
    env.set("ZEL_LIBRARY_PATH", CAPTURE_LIBRARY_DIR);
    zel::dev::DeviceManager::instance().clear();
    // The library looks at the button once per frame, at least 150 ms apart; slow frames
    // space the looks further. A press released as soon as it has been seen is seen once.
    zel::dev::DeviceEntry camera = zel::capture::test::steadyCamera();
    camera.faultValue = 600;
    zel::sim::attachDevice(camera);
    const std::string path = zel::sim::devicePathOf(camera);

    HWND parent = zel_create_window(640, 480);
    MessageSink owner;
    {
        CCaptureAdapter adapter(parent);
        // Whatever fails below, the session ends before the library is unloaded.
        struct EndSession {
            CCaptureAdapter &adapter;
            ~EndSession() { adapter.Uninitialize(); }
        } endSession{adapter};
        ASSERT_TRUE(adapter.IsOk());
        auto pressed = [&] { return std::atomic_ref<uint8_t>(adapter.context().snapshotPressed).load() == 1; };
        // Presses the button until the library has seen it (or the watcher has already
        // acted on it), then releases it.
        auto pressOnce = [&] {
            const size_t before = owner.received.size();
            EXPECT_TRUE(zel::sim::pressButton(path));
            const bool seen = pumpUntil([&] { return pressed() || owner.received.size() > before; }, 1);
            zel::sim::releaseButton(path);
            return seen;
        };

        adapter.StartButtonWatcher(&owner, 208);
        pumpFor(std::chrono::milliseconds(700));
        EXPECT_TRUE(owner.received.empty());
        ASSERT_TRUE(pressOnce());
        pumpFor(std::chrono::milliseconds(1500));
        ASSERT_EQ(owner.received.size(), 1u);
        EXPECT_EQ(owner.received[0].message, unsigned(WM_COMMAND));
        EXPECT_EQ(owner.received[0].wParam, 0x000500D0u);
        EXPECT_EQ(owner.received[0].lParam, 0);

        // With the run flag clear nothing is posted, and the flag stays set.
        adapter.StopButtonWatcher();
        ASSERT_TRUE(pressOnce());
        pumpFor(std::chrono::milliseconds(500));
        EXPECT_EQ(owner.received.size(), 1u);
        EXPECT_TRUE(pressed());

        // Destroyed with a running watcher: the watcher is joined first.
        adapter.StartButtonWatcher(&owner, 236);
    }
    EXPECT_EQ(CCaptureAdapter::currentContext(), nullptr);
    pumpFor(std::chrono::milliseconds(100));
    EXPECT_LE(owner.received.size(), 2u);
    zel_destroy_window(parent);
    zel::dev::DeviceManager::instance().clear();
}

}  // namespace
