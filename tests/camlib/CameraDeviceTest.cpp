/*
 * Drives one opened fake camera through the exports and checks three things: the requests the
 * camera receives, the record it is sent, and the codes returned. TransportTest's SetUp opens the
 * camera with the fixture's 640 x 480 record and then clears the request log, so each test sees
 * only its own requests. sentRecord decodes the last record sent, so tests check what went to the
 * device rather than what the library stores. The cases cover the order of requests on opening,
 * exposure steps, monochrome gains, frame-size limits, still grabs with and without a running
 * view, stream restarts, frame rate, callbacks, I/O, the serial number and stored settings.
 */
#include "camlib/CameraDevice.h"

#include <atomic>

#include "tests/camlib/CamlibFixture.h"

using namespace zel;
using namespace zel::camlib;
using namespace zel::camlib::test;
namespace rawcam = zel::dev::rawcam;

namespace {

// Identifier that DeviceIdentityTest maps to type 5, whose largest frame is 2048 x 1536.
const char *kType5 = "USB\\VID_FEA7&PID_0030\\0";

class TransportTest : public CamlibTest {
protected:
    void SetUp() override {
        // Opened at index 1; the requests made while opening are cleared so that the counts start
        // at zero.
        camera_ = attachFake(kType5, 1);
        ASSERT_EQ(open(1, &handle_), XQ_OK);
        camera_->clearRequests();
    }
    // Decodes the wire record the camera last received back into a CapInfo.
    CapInfo sentRecord() {
        CapInfo sent{};
        fromWire(camera_->lastRecord(), sent);
        return sent;
    }
    std::shared_ptr<FakeRawCamera> camera_;
    HANDLE handle_ = nullptr;
};

// Atomic because the test polls these counts through eventually while frames arrive.
struct FrameCounter {
    std::atomic<int> frames{0};
    std::atomic<int> firstByte{-1};
    static void onFrame(BYTE *picture, uintptr_t reserved, void *context) {
        auto *self = static_cast<FrameCounter *>(context);
        // Only calls whose reserved argument is 0 record the first byte.
        if (reserved == 0) self->firstByte = picture[0];
        ++self->frames;
    }
};

}  // namespace

TEST_F(TransportTest, OpeningReadsTheDeviceRecordThenSendsTheCallersRecord) {
    // SetUp already opened; open a second camera to watch the order of requests.
    auto other = attachFake(kType5, 2);
    // Changes a byte of the record the fake reports; in the wire layout this is the red-gain byte.
    // The checks below show the sent record still carries the caller's size and exposure.
    other->deviceRecord[24] = 99;
    HANDLE h;
    ASSERT_EQ(open(2, &h), XQ_OK);
    // The device record is read first, and only then is the caller's record written.
    const std::vector<uint32_t> expected{rawcam::getCapInfo, rawcam::setCapInfo};
    EXPECT_EQ(other->requests(), expected);
    CapInfo sent{};
    fromWire(other->lastRecord(), sent);
    EXPECT_EQ(sent.width, 640);
    EXPECT_EQ(sent.height, 480);
    // Step 1 goes out as 2 + 128 x 1 = 130, the same rule as the exposureTable default checked in
    // DeviceRegistryTest.
    EXPECT_EQ(sent.exposure, 130);  // step 1
}

TEST_F(TransportTest, ExposureStepIsSentAsItsDeviceValueAndReportedAsTheStep) {
    CapInfo info = info_;
    info.exposure = 3;
    ASSERT_EQ(XQ_SetCapInfo(handle_, &info), XQ_OK);
    // Step 3 goes out as 2 + 128 x 3 = 386, while GetCapInfo still reports the step, 3.
    EXPECT_EQ(sentRecord().exposure, 386);
    CapInfo back{};
    XQ_GetCapInfo(handle_, &back);
    EXPECT_EQ(back.exposure, 3);
    // For a step outside the table the record goes out as it stands: its exposure field
    // still holds what the previous record stored there.
    info.exposure = 50;
    XQ_SetCapInfo(handle_, &info);
    // Step 50 sends 3, the step of the previous call; step -1 then sends 50.
    EXPECT_EQ(sentRecord().exposure, 3);
    info.exposure = -1;
    XQ_SetCapInfo(handle_, &info);
    EXPECT_EQ(sentRecord().exposure, 50);
    XQ_GetCapInfo(handle_, &back);
    // The stored value is the caller's step, even when that step is outside the table.
    EXPECT_EQ(back.exposure, -1);
}

TEST_F(TransportTest, MonochromeCamerasSendTheRedGainForAllThree) {
    // A second camera beside the fixture's; its sent record is read from its own fake.
    auto mono = attachFake("USB\\VID_FEA7&PID_3113\\0", 2);
    HANDLE h;
    ASSERT_EQ(open(2, &h), XQ_OK);
    CapInfo info = info_;
    info.gainRed = 40;
    info.gainGreen = 50;
    info.gainBlue = 60;
    XQ_SetCapInfo(h, &info);
    CapInfo sent{};
    fromWire(mono->lastRecord(), sent);
    EXPECT_EQ(sent.gainRed, 40);
    EXPECT_EQ(sent.gainGreen, 40);
    EXPECT_EQ(sent.gainBlue, 40);
    // A colour camera sends them as given.
    XQ_SetCapInfo(handle_, &info);
    // Each sentRecord call decodes the same last record again.
    EXPECT_EQ(sentRecord().gainGreen, 50);
    EXPECT_EQ(sentRecord().gainBlue, 60);
}

TEST_F(TransportTest, RecordBeyondTheLargestFrameIsRefusedAndChangesNothing) {
    // Width 2050 and height 1538 exceed the 2048 x 1536 limit by 2, and width -2 is below zero;
    // each of the three is refused.
    for (auto [w, h] : {std::pair{2050, 480}, {640, 1538}, {-2, 480}}) {
        CapInfo info = info_;
        info.width = w;
        info.height = h;
        info.exposure = 7;
        EXPECT_EQ(XQ_SetCapInfo(handle_, &info), XQ_ERR_FRAME_SIZE);
        // The refusal comes before any request: no record is sent, and the stored one keeps 640
        // and step 1.
        EXPECT_EQ(camera_->countOf(rawcam::setCapInfo), 0);
        CapInfo back{};
        XQ_GetCapInfo(handle_, &back);
        EXPECT_EQ(back.width, 640);
        EXPECT_EQ(back.exposure, 1);
        // The grab checks the same record and also sends nothing, not even a stream start.
        EXPECT_EQ(XQ_GetRawFrame(handle_, &info), XQ_ERR_FRAME_SIZE);
        EXPECT_TRUE(camera_->requests().empty());
    }
    CapInfo largest = info_;
    // The exact largest frame is accepted when the buffer holds 2048 x 1536 bytes.
    std::vector<uint8_t> big(2048 * 1536);
    largest.frameBuffer = big.data();
    largest.width = 2048;
    largest.height = 1536;
    EXPECT_EQ(XQ_SetCapInfo(handle_, &largest), XQ_OK);
}

TEST_F(TransportTest, InitialiseRefusesAnOversizedRecordWithANullHandle) {
    attachFake("USB\\VID_FEA7&PID_0013\\0", 2);  // 1280 x 1024
    // Preset to a non-null value, to show that the failed open writes null back.
    HANDLE h = reinterpret_cast<HANDLE>(1);
    EXPECT_EQ(open(2, &h, 2048, 1536), XQ_ERR_FRAME_SIZE);
    EXPECT_EQ(h, nullptr);
    // The failed open leaves its slot under the null handle; this call frees it.
    EXPECT_EQ(XQ_Uninitialize(nullptr), XQ_OK);
}

TEST_F(TransportTest, StillGrabWithTheViewStoppedStartsAndStopsTheStreamAroundItsRead) {
    ASSERT_EQ(XQ_GetRawFrame(handle_, &info_), XQ_OK);
    // With the view stopped, the grab sends the record, starts the stream for its read and then
    // stops it again.
    const std::vector<uint32_t> expected{rawcam::setCapInfo, rawcam::startStreaming, rawcam::stopStreaming};
    EXPECT_EQ(camera_->requests(), expected);
    // The fake's frame fills the buffer from its first byte to its last.
    EXPECT_EQ(frame_[0], 1);
    EXPECT_EQ(frame_.back(), 1);
}

TEST_F(TransportTest, StillGrabWhileTheViewRunsSendsNoRequest) {
    ASSERT_EQ(XQ_StartView(handle_, "", 0, 0, 0, 320, 240, fakeWindow(), 0), XQ_OK);
    camera_->clearRequests();
    // The running view's stream is read as it stands, with no record, start or stop request.
    EXPECT_EQ(XQ_GetRawFrame(handle_, &info_), XQ_OK);
    EXPECT_TRUE(camera_->requests().empty());
    EXPECT_NE(frame_[0], 0);
    XQ_StopView(handle_);
}

TEST_F(TransportTest, GrabGivesUpWith13After30EmptyReads) {
    camera_->stalled = true;
    const int before = camera_->reads();
    EXPECT_EQ(XQ_GetRawFrame(handle_, &info_), XQ_ERR_NO_FRAME);
    // Exactly 30 reads are made before the grab gives up.
    EXPECT_EQ(camera_->reads() - before, 30);
    // The stream started for the grab is left running.
    EXPECT_TRUE(camera_->streaming());
    EXPECT_EQ(camera_->countOf(rawcam::stopStreaming), 0);
}

TEST_F(TransportTest, GrabRefusesNullBuffersAndHandles) {
    CapInfo info = info_;
    info.frameBuffer = nullptr;
    EXPECT_EQ(XQ_GetRawFrame(handle_, &info), XQ_ERR_NO_BUFFER);
    CameraDevice *d = DeviceRegistry::instance().find(handle_);
    // grabFrame called directly with a null first argument answers XQ_ERR_HANDLE.
    EXPECT_EQ(d->grabFrame(nullptr, &info_, false), XQ_ERR_HANDLE);
    // Converting still calls fold grab failures into 1.
    camera_->stalled = true;
    std::vector<uint8_t> rgb(640 * 480 * 3);
    EXPECT_EQ(XQ_GetRgbFrame(handle_, &info_, rgb.data(), 0), XQ_ERR_HANDLE);
}

TEST_F(TransportTest, GrabIntoABufferSmallerThanTheStreamedFrameIsRefused) {
    ASSERT_EQ(XQ_StartView(handle_, "", 0, 0, 0, 320, 240, fakeWindow(), 0), XQ_OK);
    // 64 x 48 bytes is far below the streamed 640 x 480 frame, so the copy is refused.
    std::vector<uint8_t> small(64 * 48);
    CapInfo info = info_;
    info.frameBuffer = small.data();
    info.width = 64;
    info.height = 48;
    EXPECT_EQ(XQ_GetRawFrame(handle_, &info), XQ_ERR_FRAME_SIZE);
    XQ_StopView(handle_);
}

TEST_F(TransportTest, JvrGrabCopiesTheConvertedPictureOfTheCallersSize) {
    std::vector<uint8_t> rgb(640 * 480 * 3, 0);
    // The buffer holds 640 x 480 x 3 bytes, one RGB triple per pixel; the first and last bytes
    // show the whole picture was copied.
    ASSERT_EQ(XQ_GetRgbFrameJVR(handle_, &info_, rgb.data(), 0, 0), XQ_OK);
    EXPECT_EQ(rgb[0], 1);
    EXPECT_EQ(rgb.back(), 1);
}

TEST_F(TransportTest, StartViewTwiceStartsOneStream) {
    // A null window is refused with XQ_ERR_HANDLE before any stream starts.
    EXPECT_EQ(XQ_StartView(handle_, "", 0, 0, 0, 320, 240, nullptr, 0), XQ_ERR_HANDLE);
    EXPECT_EQ(XQ_StartView(handle_, "", 0, 0, 0, 320, 240, fakeWindow(), 0), XQ_OK);
    EXPECT_EQ(XQ_StartView(handle_, "", 0, 0, 0, 320, 240, fakeWindow(), 0), XQ_OK);
    // The second start finds the stream already running and starts no other.
    EXPECT_EQ(camera_->countOf(rawcam::startStreaming), 1);
    EXPECT_EQ(XQ_StopView(handle_), XQ_OK);
    EXPECT_FALSE(camera_->streaming());
}

TEST_F(TransportTest, SameSizeRecordKeepsTheStreamNewSizeRestartsIt) {
    ASSERT_EQ(XQ_StartView(handle_, "", 0, 0, 0, 320, 240, fakeWindow(), 0), XQ_OK);
    CapInfo info = info_;
    // Only a gain changes, so the size still matches the stream: there is no stop, and the single
    // start is the view's own.
    info.gainRed = 77;
    ASSERT_EQ(XQ_SetCapInfo(handle_, &info), XQ_OK);
    EXPECT_EQ(camera_->countOf(rawcam::stopStreaming), 0);
    EXPECT_EQ(camera_->countOf(rawcam::startStreaming), 1);
    camera_->clearRequests();
    info.width = 320;
    info.height = 240;
    ASSERT_EQ(XQ_SetCapInfo(handle_, &info), XQ_OK);
    // A new size needs the stream stopped before the record goes out, and restarted after it.
    const std::vector<uint32_t> expected{rawcam::stopStreaming, rawcam::setCapInfo, rawcam::startStreaming};
    EXPECT_EQ(camera_->requests(), expected);
    EXPECT_EQ(sentRecord().width, 320);
    XQ_StopView(handle_);
}

TEST_F(TransportTest, FrameRateIsZeroAtStartAndUpdatedAfterMoreThanOneSecond) {
    // The manual clock stands in for the system clock in the rate measurement; the fixture's
    // TearDown puts the system clock back.
    ManualClock clock;
    setClock(&clock);
    FrameCounter counter;
    XQ_SetFrameCallBack(handle_, &FrameCounter::onFrame, &counter);
    ASSERT_EQ(XQ_StartView(handle_, "", 0, 0, 0, 320, 240, fakeWindow(), 0), XQ_OK);
    float fps = -1;
    XQ_GetFrameRate(handle_, &fps);
    EXPECT_EQ(fps, 0.0f);
    ASSERT_TRUE(eventually([&] { return counter.frames >= 3; }));
    XQ_GetFrameRate(handle_, &fps);
    EXPECT_EQ(fps, 0.0f);  // a second has not passed on the clock
    clock.advance(1000);
    const int seen = counter.frames;
    // Frames arriving after the advance make the library read the clock again.
    ASSERT_TRUE(eventually([&] { return counter.frames > seen + 1; }));
    XQ_GetFrameRate(handle_, &fps);
    EXPECT_EQ(fps, 0.0f);  // exactly one second is not more than one
    // The clock is now at 1001 ms, past the one-second mark, so a later frame updates the rate.
    clock.advance(1);
    ASSERT_TRUE(eventually([&] {
        XQ_GetFrameRate(handle_, &fps);
        return fps > 0.0f;
    }));
    // At least the 3 frames seen earlier over 1.001 s: 3 x 1000 / 1001 is about 2.997 frames per
    // second.
    EXPECT_GE(fps, 3.0f * 1000.0f / 1001.0f);
    XQ_StopView(handle_);
}

TEST_F(TransportTest, FrameCallbackGetsTheConvertedPictureAndItsContext) {
    FrameCounter counter;
    XQ_SetFrameCallBack(handle_, &FrameCounter::onFrame, &counter);
    ASSERT_EQ(XQ_StartView(handle_, "", 0, 0, 0, 320, 240, fakeWindow(), 0), XQ_OK);
    ASSERT_TRUE(eventually([&] { return counter.frames >= 2; }));
    // The callback is removed before the view stops, while counter still exists.
    XQ_SetFrameCallBack(handle_, nullptr, nullptr);
    XQ_StopView(handle_);
    // A first byte above 0 shows that a filled picture reached the callback.
    EXPECT_GT(counter.firstByte, 0);
}

TEST_F(TransportTest, InputOutputAndSerialNumberWithTheWriteKey) {
    // Only the low byte of 0x1A5, 0xA5, reaches the output port.
    EXPECT_EQ(XQ_SetIO(handle_, 0x1A5), XQ_OK);
    EXPECT_EQ(camera_->outputPort(), 0xA5);
    camera_->setInputPort(0xFE);
    BYTE in = 0;
    EXPECT_EQ(XQ_GetIO(handle_, &in), XQ_OK);
    EXPECT_EQ(in, 0xFE);

    BYTE serial[16];
    for (int i = 0; i < 16; ++i) serial[i] = BYTE(i + 1);
    // A wrong key still returns XQ_OK but sends no write request.
    EXPECT_EQ(XQ_SetSerialNumber(handle_, serial, XQ_SERIAL_WRITE_KEY + 1), XQ_OK);
    EXPECT_EQ(camera_->countOf(rawcam::writeSerial), 0);
    EXPECT_EQ(XQ_SetSerialNumber(handle_, serial, XQ_SERIAL_WRITE_KEY), XQ_OK);
    BYTE back[16] = {};
    EXPECT_EQ(XQ_GetSerialNumber(handle_, back), XQ_OK);
    // With the right key the number is written and reads back byte for byte.
    EXPECT_EQ(std::memcmp(back, serial, 16), 0);
}

TEST_F(TransportTest, UninitialiseStopsTheStreamAndClosesTheDevice) {
    ASSERT_EQ(XQ_StartView(handle_, "", 0, 0, 0, 320, 240, fakeWindow(), 0), XQ_OK);
    ASSERT_TRUE(eventually([&] { return camera_->framesDelivered() > 2; }));
    // One call on a streaming camera both stops the stream and closes the device.
    EXPECT_EQ(XQ_Uninitialize(handle_), XQ_OK);
    EXPECT_FALSE(camera_->isOpen());
    EXPECT_FALSE(camera_->streaming());
}

TEST_F(TransportTest, SettingsStoredForTheLaterSteps) {
    CameraDevice *d = DeviceRegistry::instance().find(handle_);
    // Corners 500,300 and 100,-20 are stored in order, with the negative y raised to 0: (100,0) to
    // (500,300).
    XQ_SetSnapRect(handle_, 500, 300, 100, -20);
    const Rect snap = d->snapRectValue();
    EXPECT_EQ(snap.x1, 100);
    EXPECT_EQ(snap.y1, 0);
    EXPECT_EQ(snap.x2, 500);
    EXPECT_EQ(snap.y2, 300);
    XQ_SetShowSnapRect(handle_, 1);
    // Flip 2 sets the stored snap rectangle's x2 to 1 and turns the shown rectangle off.
    XQ_SetParamFlip(handle_, 2);
    EXPECT_EQ(d->snapRectValue().x2, 1);
    EXPECT_EQ(d->preview().showSnapRect, 0);
    XQ_SetParamColor(handle_, 3);
    // Colour modes 3 and 7 both give an 8-bit preview, while mode 1 gives 24 bits.
    EXPECT_EQ(d->preview().bitsPerPixel, 8);
    XQ_SetParamColor(handle_, 7);
    EXPECT_EQ(d->preview().bitsPerPixel, 8);
    XQ_SetParamColor(handle_, 1);
    EXPECT_EQ(d->preview().bitsPerPixel, 24);
    XQ_SetScrollOffset(handle_, 200, 100);
    // The scroll offset is stored negated as the preview position.
    EXPECT_EQ(d->preview().previewX, -200);
    EXPECT_EQ(d->preview().previewY, -100);
    XQ_SetTriggerJVR(handle_, 1, 1, "p", nullptr, nullptr, 0);
    // Quality 0 becomes 50, and 101 is lowered to 100.
    EXPECT_EQ(d->trigger().triggerQuality, 50);
    XQ_SetTriggerJVR(handle_, 0, 1, "p", nullptr, nullptr, 101);
    EXPECT_EQ(d->trigger().triggerQuality, 100);
    XQ_PixelCalibration(handle_);
    EXPECT_EQ(d->calibration().calibrationArmed, 1);
    EXPECT_EQ(d->calibration().calibrationCountdown, 9);
    XQ_ResetLightAvgTable(handle_);
    EXPECT_EQ(d->calibration().shadingRequest, 1);
    // Crops need a running view with the rectangle shown.
    EXPECT_EQ(XQ_GetRGBRectToJpeg(handle_, &info_, nullptr, "x.jpg", 80, 0, 0), XQ_ERR_CROP);
}
