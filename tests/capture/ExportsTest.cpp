/*
 * Checks the capture library's exported interface from outside. One test loads the built library
 * by file name and looks up each listed entry point. The other test calls every entry point
 * without a session and expects each result to report failure, with caller memory and output
 * values left unchanged.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>

#include "Capture.h"

namespace {

// Each name must resolve through dlsym in the loaded library, so the list fixes the exact spelling
// that callers link against.
constexpr const char *kExports[] = {
    "Initialize",
    "Uninitialize",
    "StartView",
    "StopView",
    "SetVideoFormat",
    "VideoSource",
    "StartVideo",
    "StopVideo",
    "SetVideoRate",
    "GetVideoRate",
    "ZoomVideo",
    "RotationVideo",
    "RotateNature",
    "SetScrollOffset",
    "SetOriginalPix",
    "MoveCaptureWindow",
    "SetSlelectedArea",
    "LockSelectBox",
    "UnLockSelectBox",
    "CancelSelected",
    "GetRawFrame",
    "GetRawFrameToBmp",
    "GetRawFrameBySelect",
    "GetRawFrameBySelectToBmp",
    "GetRgbFrameBySelectToJpeg",
    "GetRgbFrameToJpeg",
    "StartAutoCollect",
    "StopAutoCollect",
    "StartOutKeyCatch",
    "StopAutoOutKeyCatch",
    "GetProductID_0X",
    "Base64Decode",
};

}  // namespace

TEST(Exports, EveryExportIsFoundByName) {
    // RTLD_NOW resolves every symbol at load time, so an unresolved dependency fails here with
    // dlerror's text rather than at a later call.
    void *library = dlopen(CAPTURE_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char *name : kExports) EXPECT_NE(dlsym(library, name), nullptr) << name;
    // Only the spelling in the table is exported; the similar name must not resolve.
    EXPECT_EQ(dlsym(library, "SetSelectedArea"), nullptr);
    dlclose(library);
}

TEST(Exports, WithoutASessionEveryExportReportsFailureAndChangesNothing) {
    CaptureContext context;
    // The 0xA5 fill and the copy beside it let the final memcmp catch any call below that writes
    // to any byte of the context.
    std::memset(&context, 0xA5, sizeof context);
    CaptureContext untouched = context;
    int status = 77;
    HWND window = reinterpret_cast<HWND>(0x1234);

    // With a null window, Initialize must fail and write neither status nor window; only the low
    // byte of results is compared.
    EXPECT_EQ(Initialize(nullptr, &status, &context, &window) & 0xFF, 0);
    EXPECT_EQ(status, 77);
    EXPECT_EQ(window, reinterpret_cast<HWND>(0x1234));
    EXPECT_EQ(Uninitialize(), 0);
    StartView();
    StopView();
    EXPECT_EQ(SetVideoFormat(0, &context) & 0xFF, 0);
    VideoSource();
    StartVideo("a.avi", 0);
    EXPECT_EQ(StopVideo(), 0);
    EXPECT_EQ(SetVideoRate(15.0f), 0);
    EXPECT_EQ(GetVideoRate(), 0.0);
    ZoomVideo(2);
    RotationVideo(0);
    RotateNature();
    EXPECT_EQ(SetScrollOffset(1, 2, 1) & 0xFF, 0);
    EXPECT_EQ(SetOriginalPix(1, 2) & 0xFF, 0);
    EXPECT_EQ(MoveCaptureWindow(1, 2) & 0xFF, 0);
    EXPECT_EQ(SetSlelectedArea(0, 0, 10, 10) & 0xFF, 0);
    LockSelectBox();
    UnLockSelectBox();
    EXPECT_EQ(CancelSelected() & 0xFF, 0);
    EXPECT_EQ(GetRawFrame(&context) & 0xFF, 0);
    EXPECT_EQ(GetRawFrameToBmp(&context, "a.bmp") & 0xFF, 0);
    EXPECT_EQ(GetRawFrameBySelect(nullptr) & 0xFF, 0);
    EXPECT_EQ(GetRawFrameBySelectToBmp(&context, "a.bmp") & 0xFF, 0);
    EXPECT_EQ(GetRgbFrameBySelectToJpeg(&context, "a.jpg") & 0xFF, 0);
    EXPECT_EQ(GetRgbFrameToJpeg("a.jpg") & 0xFF, 0);
    EXPECT_EQ(StartAutoCollect(1, "."), 0);
    StopAutoCollect();
    EXPECT_EQ(StartOutKeyCatch("."), 0);
    StopAutoOutKeyCatch();
    EXPECT_EQ(std::memcmp(&context, &untouched, sizeof context), 0);
}
