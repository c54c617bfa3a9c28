/*
 * Checks DeviceRegistry through the exports. It covers how opening fills a slot and the codes for
 * no camera, no interface list and no free slot. It checks how freeing a slot moves the last entry
 * into it, and that every handle export refuses a handle the registry does not hold. A failed
 * XQ_Initialize keeps a slot under the null handle until XQ_Uninitialize(nullptr) frees it, which
 * the fixture's TearDown relies on. It also checks what a fresh object takes from its type:
 * limits, mosaic phase, and default buffers and settings.
 */
#include "camlib/DeviceRegistry.h"

#include <functional>

#include "tests/camlib/CamlibFixture.h"

using namespace zel;
using namespace zel::camlib;
using namespace zel::camlib::test;

namespace {
using RegistryTest = CamlibTest;
const char *kType5 = "USB\\VID_FEA7&PID_0030\\0";
}  // namespace

// With nothing attached the open fails but a slot is still counted. Freeing the null handle
// releases it, and a second free finds nothing and answers XQ_ERR_HANDLE.
TEST_F(RegistryTest, NoCameraReturns3KeepsTheSlotUntilTheNullHandleIsUninitialised) {
    HANDLE h = reinterpret_cast<HANDLE>(1);
    EXPECT_EQ(open(1, &h), XQ_ERR_NO_CAMERA);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(DeviceRegistry::instance().count(), 1);
    EXPECT_EQ(XQ_Uninitialize(nullptr), XQ_OK);
    EXPECT_EQ(DeviceRegistry::instance().count(), 0);
    EXPECT_EQ(XQ_Uninitialize(nullptr), XQ_ERR_HANDLE);
}

TEST_F(RegistryTest, MissingInterfaceListReturns4) {
    attachFake(kType5, 1);
    // The camera exists but the interface list cannot be built, which gives XQ_ERR_NO_LIST and a
    // null handle.
    dev::DeviceManager::instance().setEnumerationFails(true);
    HANDLE h;
    EXPECT_EQ(open(1, &h), XQ_ERR_NO_LIST);
    EXPECT_EQ(h, nullptr);
}

TEST_F(RegistryTest, SecondOfTwoInterfacesIsOpenedAndCounted) {
    auto first = attachFake(kType5, 1, "First");
    auto second = attachFake("USB\\VID_FEA7&PID_0020\\1", 2, "Second");
    CapInfo info{};
    info.width = 640;
    info.height = 480;
    // The index is 1-based and selects the second attached camera; only that one is opened.
    int index = 2;
    HANDLE h = nullptr;
    ASSERT_EQ(XQ_Initialize("app", &index, &info, &h), XQ_OK);
    opened_.push_back(h);
    EXPECT_NE(h, nullptr);
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(first->isOpen());
    EXPECT_TRUE(second->isOpen());
    int total = 0;
    // The total counts attached cameras, not opened ones, and is asked for without a handle.
    XQ_GetTotalDeviceNum(nullptr, &total);
    EXPECT_EQ(total, 2);
    int type = -1;
    EXPECT_EQ(XQ_GetDeviceType(h, &type), XQ_OK);
    // The PID_0020 identifier is type 4, as in DeviceIdentityTest.
    EXPECT_EQ(type, 4);
    char name[256];
    EXPECT_EQ(XQ_GetFriendlyName(h, name), XQ_OK);
    EXPECT_STREQ(name, "Second");

    HANDLE none;
    // Index 3 is past the two attached cameras.
    EXPECT_EQ(open(3, &none), XQ_ERR_NO_CAMERA);
}

TEST_F(RegistryTest, FifthCameraIsRefusedAndTheFourStay) {
    std::vector<HANDLE> handles(4);
    for (int i = 0; i < 4; ++i) attachFake(kType5, i + 1);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(open(i + 1, &handles[i]), XQ_OK);
    attachFake(kType5, 5);
    HANDLE fifth = reinterpret_cast<HANDLE>(1);
    // Four slots are held; the fifth open fails with XQ_ERR_NO_SLOT and leaves the four in place.
    EXPECT_EQ(open(5, &fifth), XQ_ERR_NO_SLOT);
    EXPECT_EQ(fifth, nullptr);
    EXPECT_EQ(DeviceRegistry::instance().count(), 4);
    for (int i = 0; i < 4; ++i) {
        uint16_t id = 0;
        EXPECT_EQ(XQ_GetDeviceID(handles[i], &id), XQ_OK);
        // Device IDs follow the slot and are 1-based, so the i-th open gets i + 1.
        EXPECT_EQ(id, i + 1);
    }
}

TEST_F(RegistryTest, UninitialisingTheFirstMovesTheLastIntoItsSlot) {
    attachFake(kType5, 1);
    attachFake(kType5, 2);
    attachFake(kType5, 3);
    HANDLE a, b, c;
    ASSERT_EQ(open(1, &a), XQ_OK);
    ASSERT_EQ(open(2, &b), XQ_OK);
    ASSERT_EQ(open(3, &c), XQ_OK);
    uint16_t id = 0;
    XQ_GetDeviceID(c, &id);
    EXPECT_EQ(id, 3);
    // Freeing slot 1 moves the last camera, c, into it, so c's ID changes from 3 to 1 while b
    // keeps 2.
    EXPECT_EQ(XQ_Uninitialize(a), XQ_OK);
    XQ_GetDeviceID(c, &id);
    EXPECT_EQ(id, 1);
    XQ_GetDeviceID(b, &id);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(XQ_GetDeviceID(a, &id), XQ_ERR_HANDLE);
    // The registry's cached lookup index is reset to -1 after the removal.
    EXPECT_EQ(DeviceRegistry::instance().lastFoundIndex(), -1);
}

TEST_F(RegistryTest, GetDeviceHandleFreesTheSlotOfAFailedOpen) {
    int index = 1;
    CapInfo info{};
    // With no camera attached the call returns null and, unlike XQ_Initialize, leaves no slot
    // behind.
    EXPECT_EQ(XQ_GetDeviceHandle("app", &index, &info), nullptr);
    EXPECT_EQ(DeviceRegistry::instance().count(), 0);
    attachFake(kType5, 1);
    HANDLE h = XQ_GetDeviceHandle("app", &index, &info);
    // Recorded so that the fixture's TearDown frees it.
    opened_.push_back(h);
    EXPECT_NE(h, nullptr);
}

TEST_F(RegistryTest, EveryHandleFunctionRefusesAnUnknownHandle) {
    attachFake(kType5, 1);
    HANDLE h;
    ASSERT_EQ(open(1, &h), XQ_OK);
    ASSERT_EQ(XQ_Uninitialize(h), XQ_OK);
    uint8_t buffer[64] = {};
    CapInfo info{};
    info.frameBuffer = buffer;
    info.width = info.height = 4;
    int i = 0;
    float f = 0;
    uint16_t id = 0;
    char name[256];
    // Tries both a handle that was just freed and one the registry never issued.
    for (HANDLE bad : {h, reinterpret_cast<HANDLE>(0x7777)}) {
        const std::vector<std::function<int()>> calls = {
            [&] { return XQ_Uninitialize(bad); },
            [&] { return XQ_GetDeviceID(bad, &id); },
            [&] { return XQ_GetDeviceType(bad, &i); },
            [&] { return XQ_GetFriendlyName(bad, name); },
            [&] { return XQ_StartView(bad, "", 0, 0, 0, 10, 10, fakeWindow(), 0); },
            [&] { return XQ_StopView(bad); },
            [&] { return XQ_SetShowVideo(bad, 1); },
            [&] { return XQ_SetScrollOffset(bad, 1, 1); },
            [&] { return XQ_SetVideoSize(bad, 1, 1); },
            [&] { return XQ_SetFrameCallBack(bad, nullptr, nullptr); },
            [&] { return XQ_GetFrameRate(bad, &f); },
            [&] { return XQ_SetCapInfo(bad, &info); },
            [&] { return XQ_GetCapInfo(bad, &info); },
            [&] { return XQ_SetParamColor(bad, 0); },
            [&] { return XQ_SetParamFlip(bad, 0); },
            [&] { return XQ_SetContrastValue(bad, 3); },
            [&] { return XQ_GetContrastValue(bad, &i); },
            [&] { return XQ_SetClearView(bad, 1); },
            [&] { return XQ_GetClearViewState(bad, &i); },
            [&] { return XQ_SetAELevel(bad, 1); },
            [&] { return XQ_SetDoAE(bad, 1, 0, nullptr, nullptr); },
            [&] { return XQ_SetDoAWB(bad, 1, 0, nullptr, nullptr); },
            [&] { return XQ_SetShowAutoMark(bad, 1); },
            [&] { return XQ_ResetLightAvgTable(bad); },
            [&] { return XQ_PixelCalibration(bad); },
            [&] { return XQ_GetRawFrame(bad, &info); },
            [&] { return XQ_GetRawFrameToBmp(bad, &info, "x.bmp"); },
            [&] { return XQ_GetRgbFrame(bad, &info, buffer, 0); },
            [&] { return XQ_GetRgbFrameToBmp(bad, &info, buffer, "x.bmp", 0); },
            [&] { return XQ_GetRgbFrameToJpeg(bad, &info, nullptr, "x.jpg", 80); },
            [&] { return XQ_GetRgbFrameJVR(bad, &info, buffer, 0, 0); },
            [&] { return XQ_GetRgbFrameToJpegJVR(bad, &info, nullptr, "x.jpg", 80, 0, 0); },
            [&] { return XQ_SetSnapRect(bad, 0, 0, 1, 1); },
            [&] { return XQ_SetShowSnapRect(bad, 1); },
            [&] { return XQ_GetRGBRectToJpeg(bad, &info, nullptr, "x.jpg", 80, 0, 0); },
            [&] { return XQ_SetPageRect(bad, 0, 0, 1, 1); },
            [&] { return XQ_SetShowPageRect(bad, 1); },
            [&] { return XQ_GetRGBPageToJpeg(bad, &info, nullptr, "x.jpg", 80, 0, 0); },
            [&] { return XQ_GetTrigger(bad, 1, 1, "p", 80); },
            [&] { return XQ_SetTriggerJVR(bad, 1, 1, "p", nullptr, nullptr, 80); },
            [&] { return XQ_SetTriggerIdxJVR(bad, 2); },
            [&] { return XQ_CaptureToAvi(bad, 0, "x.avi"); },
            [&] { return XQ_SetIO(bad, 1); },
            [&] { return XQ_GetIO(bad, buffer); },
            [&] { return XQ_GetSerialNumber(bad, buffer); },
            [&] { return XQ_SetSerialNumber(bad, buffer, XQ_SERIAL_WRITE_KEY); },
        };
        // k in the message names the export that failed to refuse.
        for (size_t k = 0; k < calls.size(); ++k) EXPECT_EQ(calls[k](), XQ_ERR_HANDLE) << "call " << k;
    }
}

TEST_F(RegistryTest, ObjectsGetTheClassLimitsAndBuffersOfTheirType) {
    attachFake("USB\\VID_FEA7&PID_0020\\0", 1);
    attachFake("USB\\VID_FEA7&PID_2113\\0", 2);
    // One GBRG colour camera and one monochrome camera.
    HANDLE gbrg, mono;
    ASSERT_EQ(open(1, &gbrg), XQ_OK);
    ASSERT_EQ(open(2, &mono), XQ_OK);
    CameraDevice *d4 = DeviceRegistry::instance().find(gbrg);
    ASSERT_EQ(d4->mosaicPhase(), MosaicPhase::Gbrg);
    EXPECT_EQ(d4->limits().maxWidth, 1600);
    EXPECT_EQ(d4->limits().maxHeight, 1200);
    EXPECT_EQ(d4->limits().calibrationExposure, 255);
    CameraDevice *d0 = DeviceRegistry::instance().find(mono);
    EXPECT_EQ(d0->deviceType(), 0);
    EXPECT_EQ(d0->monochrome(), 1);
    // The monochrome camera still gets the RGGB phase.
    EXPECT_EQ(d0->mosaicPhase(), MosaicPhase::Rggb);
    EXPECT_EQ(d0->limits().maxWidth, 2592);
    EXPECT_EQ(d0->limits().maxHeight, 1944);
    EXPECT_EQ(d0->limits().calibrationExposure, 255);
    // Defaults of a fresh object.
    EXPECT_EQ(d0->contrast(), 16);
    // Exposure step n maps to 2 + 128 x n, so step 49 is 6274.
    EXPECT_EQ(d0->capture().exposureTable[49], 2 + 128 * 49);
    EXPECT_EQ(d0->calibration().shadingGain(12345), 64);
    EXPECT_EQ(d0->pageRectValue().x2, 1000);
    EXPECT_EQ(d0->snapRectValue().x2, 10);
    // Palette entry 200 is grey: both checked bytes hold 200.
    EXPECT_EQ(d0->preview().bitmapInfo->palette[200][0], 200);
    EXPECT_EQ(d0->preview().bitmapInfo->palette[200][3], 200);
    // The preview buffer reaches index 3 x 2592 x 1946 - 1, two rows more than the 1944-row limit,
    // and that byte starts at 0.
    EXPECT_EQ(d0->buffers().previewPicture[3 * 1946 * 2592 - 1], 0);
    EXPECT_EQ(d0->buffers().stillPicture[0], 0);
    // The weights are indexed in rows of 255: index 0 holds 100, and index 255, the first of the
    // second row, holds 60.
    EXPECT_EQ(d0->buffers().rangeWeightsInt[255 * 0 + 0], 100);
    EXPECT_EQ(d0->buffers().rangeWeightsInt[255 * 1 + 0], 60);
}

TEST_F(RegistryTest, ContrastIsKeptInTheRangeByTheSignedRemainder) {
    attachFake(kType5, 1);
    HANDLE h;
    ASSERT_EQ(open(1, &h), XQ_OK);
    // The pairs match the signed remainder by 32 for every value except 32 itself, which stays 32:
    // 33 and 65 give 1, -5 stays -5, and -32 gives 0.
    for (auto [in, out] : {std::pair{33, 1}, {0, 0}, {16, 16}, {32, 32}, {1, 1}, {65, 1}, {-5, -5}, {-32, 0}}) {
        EXPECT_EQ(XQ_SetContrastValue(h, in), XQ_OK);
        int c = -99;
        XQ_GetContrastValue(h, &c);
        EXPECT_EQ(c, out) << in;
    }
}
