/*
 * Drives a simulated raw camera through the same device calls a client uses. Each test clears the
 * device manager, attaches a table entry, opens its path, and then works through control requests
 * and reads. Capture settings travel as a 36-byte record that CapInfoWire encodes and decodes.
 * Frames arrive through readFile only while streaming is started, and the input port reports the
 * button on bit 0. The fixture's default entry uses the Slow fault with value 1, so a frame is
 * ready about every millisecond; tests that need the sensor's own pacing pass a plain entry
 * instead.
 */
#include "platform/sim/SimRawCamera.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/devices/DeviceIo.h"
#include "platform/devices/RawCameraRequests.h"
#include "platform/sim/SimulatedDevices.h"

using namespace zel;
using dev::DeviceEntry;
namespace rc = dev::rawcam;

namespace {

// A raw camera that delivers a frame every millisecond, opened.
class SimRawCameraTest : public ::testing::Test {
protected:
    // Clearing the manager before and after each test keeps an attached camera from one test out
    // of the next.
    void SetUp() override { dev::DeviceManager::instance().clear(); }
    void TearDown() override {
        // The handle is closed before the clear, while the device it refers to is still
        // registered.
        if (handle) dev::closeHandle(handle);
        dev::DeviceManager::instance().clear();
    }

    // ASSERT_* here returns only from this helper, so the calling test goes on after a failed
    // attach or open.
    void open(DeviceEntry e = entry()) {
        path = sim::devicePathOf(e);
        ASSERT_TRUE(sim::attachDevice(e));
        handle = dev::openDevice(path);
        ASSERT_NE(handle, nullptr);
    }
    static DeviceEntry entry() {
        // Slow with faultValue 1 paces frames at one millisecond instead of the sensor rate that
        // PacesFramesAtTheSensorsRate measures.
        DeviceEntry e = DeviceEntry::defaults(DeviceEntry::Model::Raw, "cam");
        e.fault = DeviceEntry::FaultKind::Slow;
        e.faultValue = 1;
        return e;
    }
    bool request(uint32_t code, const void *in = nullptr, uint32_t inSize = 0, void *out = nullptr,
                 uint32_t outSize = 0, uint32_t *returned = nullptr) {
        uint32_t r = 0;
        const bool ok = dev::deviceIoControl(handle, code, in, inSize, out, outSize, &r);
        if (returned) *returned = r;
        return ok;
    }
    dev::CapInfoWire getRecord() {
        uint8_t wire[36];
        uint32_t n = 0;
        // A full record is 36 bytes, and the request must report exactly that many returned.
        EXPECT_TRUE(request(rc::getCapInfo, nullptr, 0, wire, 36, &n));
        EXPECT_EQ(n, 36u);
        return dev::CapInfoWire::decode(wire);
    }
    bool setRecord(const dev::CapInfoWire &c) {
        uint8_t wire[36];
        c.encode(wire);
        return request(rc::setCapInfo, wire, 36);
    }
    // Reads until a frame arrives (a bounded number of tries, 1 ms apart); the bytes read.
    uint32_t readFrame(std::vector<uint8_t> &frame, int tries = 2000) {
        // An empty read must still succeed; a zero count only means no frame was ready, so the
        // loop sleeps 1 ms and tries again. With 2000 tries it gives up after about two seconds
        // and returns 0.
        for (int i = 0; i < tries; ++i) {
            uint32_t got = 0;
            EXPECT_TRUE(dev::readFile(handle, frame.data(), uint32_t(frame.size()), &got));
            if (got) return got;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return 0;
    }
    uint8_t inputPort() {
        uint8_t port = 0;
        uint32_t n = 0;
        EXPECT_TRUE(request(rc::getInputPort, nullptr, 0, &port, 1, &n));
        EXPECT_EQ(n, 1u);
        return port;
    }

    std::string path;
    HANDLE handle = nullptr;
};

}  // namespace

TEST_F(SimRawCameraTest, ReportsItsLargestFrameAndTakesRecords) {
    open();
    // The untouched record describes the largest window, 2048 x 1536, with green gain 32 and
    // status 0 while stopped.
    dev::CapInfoWire c = getRecord();
    EXPECT_EQ(c.width, 2048u);
    EXPECT_EQ(c.height, 1536u);
    EXPECT_EQ(c.gainGreen, 32);
    EXPECT_EQ(c.deviceStatus, 0u);
    c.width = 1024, c.height = 768, c.columnOffset = 100, c.exposure = 386, c.gainRed = 40;
    c.deviceBytes = {1, 2, 3, 4};
    c.deviceStatus = 77;
    ASSERT_TRUE(setRecord(c));
    dev::CapInfoWire back = getRecord();
    EXPECT_EQ(back.width, 1024u);
    EXPECT_EQ(back.columnOffset, 100u);
    EXPECT_EQ(back.exposure, 386u);
    EXPECT_EQ(back.gainRed, 40);
    EXPECT_EQ(back.deviceBytes, c.deviceBytes);
    EXPECT_EQ(back.deviceStatus, 0u);  // filled by the camera, never taken from the caller
    ASSERT_TRUE(request(rc::startStreaming));
    // Starting the stream sets the status the camera fills in to 1.
    EXPECT_EQ(getRecord().deviceStatus, 1u);
}

TEST_F(SimRawCameraTest, RefusesWindowsItCannotDeliver) {
    open();
    const dev::CapInfoWire good = getRecord();
    // Each window is refused: 2050 is wider and 1538 taller than the 2048 x 1536 sensor, then a
    // zero width, 101 x 100 although it fits, and a height near the 32-bit limit.
    for (auto [w, h] : {std::pair{2050u, 1536u}, {2048u, 1538u}, {0u, 100u}, {101u, 100u}, {100u, 0xFFFFFFFEu}}) {
        dev::CapInfoWire c = good;
        c.width = w, c.height = h;
        EXPECT_FALSE(setRecord(c)) << w << "x" << h;
    }
    // Refused records change nothing, so the record reads back equal to the one taken before the
    // loop.
    EXPECT_EQ(getRecord(), good);
    uint8_t shortRecord[35] = {};
    // One byte short is refused both ways: a 35-byte input to set and a 35-byte buffer to get.
    EXPECT_FALSE(request(rc::setCapInfo, shortRecord, sizeof shortRecord));
    uint8_t out[35];
    EXPECT_FALSE(request(rc::getCapInfo, nullptr, 0, out, sizeof out));
    EXPECT_FALSE(request(0x22E020));
}

TEST_F(SimRawCameraTest, DeliversWholeFramesOnlyWhileStreamed) {
    open();
    dev::CapInfoWire c = getRecord();
    c.width = 640, c.height = 480;
    ASSERT_TRUE(setRecord(c));
    // The buffer is 100 bytes longer than 640 x 480, so a count of exactly 307200 shows one whole
    // frame and nothing more.
    std::vector<uint8_t> frame(640 * 480 + 100);
    EXPECT_EQ(readFrame(frame, 20), 0u);  // stopped: nothing
    ASSERT_TRUE(request(rc::startStreaming));
    EXPECT_EQ(readFrame(frame), 640u * 480u);
    ASSERT_TRUE(request(rc::stopStreaming));
    EXPECT_EQ(readFrame(frame, 20), 0u);
    // A buffer smaller than a frame gets what it can hold, no more.
    ASSERT_TRUE(request(rc::startStreaming));
    std::vector<uint8_t> small(1000 + 16, 0xAB);
    uint32_t got = 0;
    // readFile is told 1000 bytes, although the vector holds 1016 bytes of 0xAB.
    for (int i = 0; i < 2000 && !got; ++i) {
        dev::readFile(handle, small.data(), 1000, &got);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(got, 1000u);
    // The byte just past the stated size still holds 0xAB, so the read stayed within the size it
    // was given.
    EXPECT_EQ(small[1000], 0xAB);
}

TEST_F(SimRawCameraTest, PacesFramesAtTheSensorsRate) {
    DeviceEntry e = DeviceEntry::defaults(DeviceEntry::Model::Raw, "cam");
    open(e);
    auto camera = std::dynamic_pointer_cast<sim::SimRawCamera>(sim::findDevice(path));
    ASSERT_TRUE(camera);
    // frameInterval counts microseconds, so 1e6 divided by it gives frames per second.
    EXPECT_NEAR(1e6 / double(camera->frameInterval().count()), 15.0, 0.5);  // 2048 x 1536
    dev::CapInfoWire c = getRecord();
    c.width = 640, c.height = 480;
    ASSERT_TRUE(setRecord(c));
    EXPECT_NEAR(1e6 / double(camera->frameInterval().count()), 30.0, 0.5);
    ASSERT_TRUE(sim::setDeviceFault(path, DeviceEntry::FaultKind::Slow, 250));
    // A Slow fault of 250 overrides the sensor pace with 250 ms, which is 250000 microseconds, per
    // frame.
    EXPECT_EQ(camera->frameInterval().count(), 250000);
}

TEST_F(SimRawCameraTest, ButtonGoesDownForThreeFramesAtTheTableFrames) {
    DeviceEntry e = entry();
    e.buttonPresses = {2, 10};
    open(e);
    dev::CapInfoWire c = getRecord();
    c.width = 64, c.height = 64;
    ASSERT_TRUE(setRecord(c));
    ASSERT_TRUE(request(rc::startStreaming));
    std::vector<uint8_t> frame(64 * 64);
    std::string seen;
    EXPECT_EQ(inputPort() & 1, 1);
    for (int n = 1; n <= 13; ++n) {
        ASSERT_EQ(readFrame(frame), 64u * 64u);
        seen += (inputPort() & 1) ? '-' : 'X';
    }
    // Frames 2 to 4 and 10 to 12 read the button down. Each character stands for one frame,
    // starting at frame 1.
    EXPECT_EQ(seen, "-XXX-----XXX-");
    ASSERT_TRUE(sim::pressButton(path));
    // Pressing drives only bit 0 low, giving 0xFE, and releasing restores 0xFF.
    EXPECT_EQ(inputPort(), 0xFE);
    ASSERT_TRUE(sim::releaseButton(path));
    EXPECT_EQ(inputPort(), 0xFF);
    EXPECT_FALSE(sim::pressButton("\\\\?\\nothing"));
}

TEST_F(SimRawCameraTest, FaultsStopTheFrames) {
    DeviceEntry e = entry();
    e.fault = DeviceEntry::FaultKind::StallAfter;
    e.faultValue = 3;
    open(e);
    dev::CapInfoWire c = getRecord();
    c.width = 64, c.height = 64;
    ASSERT_TRUE(setRecord(c));
    ASSERT_TRUE(request(rc::startStreaming));
    std::vector<uint8_t> frame(64 * 64);
    // stall-after:3 with the default pacing of 30 frames a second for this window.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(readFrame(frame, 200), 64u * 64u);
    // After three frames the StallAfter fault stops delivery, so 100 tries find nothing. Switching
    // to Slow 1 then resumes it.
    EXPECT_EQ(readFrame(frame, 100), 0u);
    ASSERT_TRUE(sim::setDeviceFault(path, DeviceEntry::FaultKind::Slow, 1));
    EXPECT_EQ(readFrame(frame), 64u * 64u);
    ASSERT_TRUE(sim::stallDevice(path));
    EXPECT_EQ(readFrame(frame, 20), 0u);
}

TEST_F(SimRawCameraTest, SerialNumberAndPortsSurviveReopening) {
    DeviceEntry e = entry();
    e.instance = "USB\\VID_FEA7&PID_0030\\6&2A3B4C5D&0&1";
    open(e);
    uint8_t serial[16];
    uint32_t n = 0;
    ASSERT_TRUE(request(rc::readSerial, nullptr, 0, serial, 16, &n));
    EXPECT_EQ(n, 16u);
    // The serial is the last part of the instance path, 14 characters, followed by a zero byte.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(serial), 14), "6&2A3B4C5D&0&1");
    EXPECT_EQ(serial[14], 0);
    const uint8_t written[16] = {'Z', 'E', 'L', '-', '0', '0', '0', '1', 1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(request(rc::writeSerial, written, 16));
    // A write must be exactly 16 bytes. The 15-byte write is refused and leaves the earlier one in
    // place, as the read after reopening shows.
    EXPECT_FALSE(request(rc::writeSerial, written, 15));
    const uint8_t port = 0x5A;
    EXPECT_TRUE(request(rc::setOutputPort, &port, 1));
    EXPECT_EQ(dev::openDevice(path), nullptr);  // no sharing
    ASSERT_TRUE(dev::closeHandle(handle));
    handle = dev::openDevice(path);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(request(rc::readSerial, nullptr, 0, serial, 16, &n));
    EXPECT_EQ(0, std::memcmp(serial, written, 16));
}

TEST_F(SimRawCameraTest, ReadsAndRequestsFromTwoThreads) {
    open();
    dev::CapInfoWire c = getRecord();
    c.width = 128, c.height = 96;
    ASSERT_TRUE(setRecord(c));
    ASSERT_TRUE(request(rc::startStreaming));
    std::atomic<bool> done{false};
    std::atomic<int> frames{0};
    // The reader's buffer fits the larger 256 x 192 window, so frames of either size fit while the
    // main thread switches windows.
    std::thread reader([&] {
        std::vector<uint8_t> frame(256 * 192);
        while (!done) {
            uint32_t got = 0;
            dev::readFile(handle, frame.data(), uint32_t(frame.size()), &got);
            if (got) ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (int i = 0; i < 40; ++i) {
        c.width = i % 2 ? 256 : 128, c.height = i % 2 ? 192 : 96, c.exposure = 100u * i;
        EXPECT_TRUE(setRecord(c));
        inputPort();
        // Every tenth pass stops and restarts streaming while the reader keeps polling.
        if (i % 10 == 9) request(rc::stopStreaming), request(rc::startStreaming);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Waits up to about two seconds for the reader to count a frame before telling it to finish.
    for (int i = 0; i < 2000 && frames == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    done = true;
    reader.join();
    EXPECT_GT(frames, 0);
}
