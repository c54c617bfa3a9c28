/*
 * Drives the video capture window against a simulated camera, both through window messages and
 * through the CaptureWindow object found from the window handle. Each test starts with ZEL_UDEV
 * set to 0, the device list cleared and one slow simulated UVC camera attached, then creates a
 * popup with a capture child; TearDown destroys the popup and clears the devices again. The tests
 * cover driver listing, connecting, getting and setting the format, single grabs delivered to a
 * frame callback, sequence settings, and a recording stopped from another thread.
 */
#include "platform/video/CaptureWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/devices/DeviceIo.h"
#include "platform/sim/SimulatedDevices.h"
#include "zel/vfw.h"

using namespace zel;
using dev::DeviceEntry;

namespace {

// Atomics, so the test reads what countFrame wrote whatever thread the callback runs on.
std::atomic<int> framesSeen{0};
std::atomic<DWORD> lastBytes{0};

// Counts each frame handed to the callback and records how many bytes it carried.
LRESULT countFrame(HWND, VIDEOHDR *header) {
    ++framesSeen;
    lastBytes = header->dwBytesUsed;
    return 0;
}

class CaptureWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ZEL_UDEV", "0", 1);
        // Clearing before attaching makes the simulated camera index 0, which the connect calls
        // rely on.
        dev::DeviceManager::instance().clear();
        DeviceEntry e = DeviceEntry::defaults(DeviceEntry::Model::Uvc, "uvc");
        e.name = "Test UVC";
        e.fault = DeviceEntry::FaultKind::Slow;
        e.faultValue = 1;
        sim::attachDevice(e);
        popup_ = zel_create_window_ex("#32770", "", WS_POPUP, 0, 0, 0, 0, nullptr, 0, nullptr);
        // A child of popup_; TearDown destroys only the popup.
        capture_ = zel_cap_create_window("CVideoCap", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, popup_, 0);
        ASSERT_NE(capture_, nullptr);
    }
    void TearDown() override {
        zel_destroy_window(popup_);
        dev::DeviceManager::instance().clear();
    }
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return zel_send_message(capture_, message, wParam, lParam);
    }
    HWND popup_ = nullptr, capture_ = nullptr;
};

}  // namespace

TEST_F(CaptureWindowTest, DriversAreListedSimulatedCamerasFirst) {
    char name[100], version[50];
    ASSERT_EQ(zel_cap_driver_description(0, name, sizeof name, version, sizeof version), 1);
    EXPECT_STREQ(name, "Test UVC");
    // Index 10 is past the one attached device, so the lookup returns 0.
    EXPECT_EQ(zel_cap_driver_description(10, name, sizeof name, version, sizeof version), 0);
}

TEST_F(CaptureWindowTest, MessagesConnectSetTheFormatAndGrab) {
    EXPECT_EQ(send(WM_CAP_GET_VIDEOFORMAT), 0);  // nothing connected
    // Index 1 has no device, so connecting fails.
    EXPECT_EQ(send(WM_CAP_DRIVER_CONNECT, 1), 0);
    ASSERT_EQ(send(WM_CAP_DRIVER_CONNECT, 0), 1);
    // Without a buffer the message returns the size the format needs, here one bare header.
    ASSERT_EQ(send(WM_CAP_GET_VIDEOFORMAT), LRESULT(sizeof(BITMAPINFOHEADER)));
    BITMAPINFOHEADER format{};
    send(WM_CAP_GET_VIDEOFORMAT, sizeof format, reinterpret_cast<LPARAM>(&format));
    EXPECT_EQ(format.biWidth, 2048);
    EXPECT_EQ(format.biBitCount, 16);
    EXPECT_EQ(format.biCompression, ZEL_FOURCC_YUY2);

    format.biWidth = 320;
    format.biHeight = 240;
    ASSERT_EQ(send(WM_CAP_SET_VIDEOFORMAT, sizeof format, reinterpret_cast<LPARAM>(&format)), 1);
    send(WM_CAP_GET_VIDEOFORMAT, sizeof format, reinterpret_cast<LPARAM>(&format));
    // YUY2 stores 2 bytes per pixel, so 320 x 240 needs 153600 bytes.
    EXPECT_EQ(format.biSizeImage, 320u * 240u * 2u);
    BITMAPINFOHEADER rgb = format;
    rgb.biBitCount = 24;
    rgb.biCompression = 0;
    // The camera refuses an uncompressed 24-bit format, so 0 is returned.
    EXPECT_EQ(send(WM_CAP_SET_VIDEOFORMAT, sizeof rgb, reinterpret_cast<LPARAM>(&rgb)), 0);

    framesSeen = 0;
    send(WM_CAP_SET_CALLBACK_FRAME, 0, reinterpret_cast<LPARAM>(&countFrame));
    // The frame reaches the callback before the send returns, so the count is already 1.
    EXPECT_EQ(send(WM_CAP_GRAB_FRAME_NOSTOP), 1);
    EXPECT_EQ(framesSeen, 1);
    EXPECT_EQ(lastBytes, 320u * 240u * 2u);

    CAPTUREPARMS parms{};
    ASSERT_EQ(send(WM_CAP_GET_SEQUENCE_SETUP, sizeof parms, reinterpret_cast<LPARAM>(&parms)), 1);
    EXPECT_EQ(parms.dwRequestMicroSecPerFrame, 66667u);
    parms.dwRequestMicroSecPerFrame = 100000;
    EXPECT_EQ(send(WM_CAP_SET_SEQUENCE_SETUP, sizeof parms, reinterpret_cast<LPARAM>(&parms)), 1);
    EXPECT_EQ(video::CaptureWindow::find(capture_)->sequenceSetup().dwRequestMicroSecPerFrame, 100000u);

    EXPECT_EQ(send(WM_CAP_DRIVER_DISCONNECT), 1);
    // After disconnecting there is no device to grab from, so the grab fails.
    EXPECT_EQ(send(WM_CAP_GRAB_FRAME_NOSTOP), 0);
}

TEST_F(CaptureWindowTest, ARecordingRunsUntilStoppedFromAnotherThread) {
    auto window = video::CaptureWindow::find(capture_);
    ASSERT_TRUE(window && window->connect(0));
    BITMAPINFOHEADER format{};
    window->getFormat(&format, sizeof format);
    format.biWidth = 160;
    format.biHeight = 120;
    ASSERT_TRUE(window->setFormat(&format, sizeof format));
    const std::string path =
        (std::filesystem::temp_directory_path() / ("capture-window-" + std::to_string(getpid()) + ".avi")).string();
    window->setCaptureFile(path.c_str());
    std::atomic<bool> wrote{false};
    std::thread recorder([&] { wrote = window->sequence(); });
    // The recording takes the file's place only when finished.
    while (!window->recording()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Lets the recording gather frames before the preview grab and the stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(window->grabFrameNoStop(1000));  // the preview still gets frames
    // stop makes sequence return on the recorder thread; the join must precede the size check so
    // the file is complete.
    window->stop();
    recorder.join();
    EXPECT_TRUE(wrote);
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::filesystem::remove(path);
}
