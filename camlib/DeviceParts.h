#pragma once
// The parts a camera's device object is made of (namespace device), each the state of one
// job. The device object keeps them private and changes them through its own operations; the const views it
// hands out let tests and diagnostics read them.
//
// Threads: fields the caller changes while frames stream are atomics or guarded by the lock
// named beside them (the device's settingsLock, or a part's own lock).
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "XQCamAPI.h"
#include "camlib/BitmapInfo.h"
#include "camlib/calib/BadPixelTable.h"
#include "camlib/calib/ShadingTable.h"
#include "camlib/convert/RangeWeights.h"
#include "camlib/record/AviWriter.h"
#include "platform/sys/AutoResetEvent.h"
#include "zel/window.h"

namespace zel::camlib {

// Memory obtained with calloc: zero pages cost nothing until they are written.
struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template <class T>
using Plane = std::unique_ptr<T[], FreeDeleter>;

struct Rect {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

namespace device {

// Picture buffers, work planes and weight tables, all sized for the largest frame when the
// camera is initialised; the pictures are freed when it is released.
struct FrameBuffers {
    static constexpr int kWeightEntries = kRangeWeightEntries;

    // Sharp work planes: four byte planes and eight 16-bit planes of (maxHeight + 2) x maxWidth.
    std::array<Plane<uint8_t>, 4> bytePlanes;
    std::array<Plane<int16_t>, 8> wordPlanes;
    Plane<double> rangeWeights;
    Plane<int32_t> rangeWeightsInt;

    Plane<uint8_t> previewPicture;  // 3 x (maxHeight + 2) x maxWidth
    Plane<uint8_t> stillPicture;    // same
    Plane<uint8_t> stillRotated;    // (maxHeight + 2) x maxWidth
    Plane<uint8_t> streamRaw;       // same
    Plane<uint8_t> streamRotated;   // same

    // Geometry of the last still grab, swapped for flips 4 and 5.
    int32_t stillWidth = 0, stillHeight = 0;
};

// The bad-pixel and shading tables, inline so that the device object's one allocation
// carries them, and the eight-frame bad-pixel calibration sequence. The shading table's
// 18.9 MB are written only when a table is loaded or measured: until then every gain is
// the unit gain, the correction changes nothing and the table's pages stay untouched.
struct Calibration {
    static constexpr int kShadingEntries = 9'438'000;
    static constexpr int kBadPixelEntries = 100'000;

    std::atomic<int32_t> shadingRequest{0};
    std::atomic<bool> shadingLoaded{false};  // shadingTable holds gains
    std::array<uint16_t, kShadingEntries> shadingTable;
    uint16_t shadingGain(size_t entry) const { return shadingLoaded ? shadingTable[entry] : ShadingTable::kUnitGain; }
    std::atomic<int32_t> calibrationArmed{0};
    std::atomic<int32_t> calibrationCountdown{9};
    std::atomic<int32_t> badPixelCount{0};
    std::array<BadPixel, kBadPixelEntries> badPixels{};

    // Record settings a running bad-pixel calibration replaces and restores afterwards.
    struct CalibrationSaved {
        int32_t exposure = 0, exposureStep = 0, width = 0, height = 0, columnOffset = 0, rowOffset = 0;
    } calibrationSaved;
};

// The capture-information record last sent to or read from the device, with the exposure
// step that replaces its exposure value; capLock guards all of it.
struct CaptureRecord {
    static constexpr int kExposureSteps = 50;

    mutable std::mutex capLock;
    CapInfo capInfo{};
    int32_t frameBytes = 0;
    int32_t exposureStep = 1;
    std::array<int32_t, kExposureSteps> exposureTable{};
};

// The driver device and its streaming thread, and what the thread hands each frame to.
struct Streaming {
    HANDLE deviceHandle = nullptr;
    std::unique_ptr<AutoResetEvent> stopEvent;
    std::thread streamThread;
    std::atomic<int32_t> viewRunning{0};
    // Still grabs reading while the view runs; the streaming thread leaves the device to them.
    std::atomic<int32_t> stillGrabs{0};
    std::atomic<float> frameRate{0.0f};
    FrameCallback frameCallback = nullptr;  // settingsLock
    void *frameCallbackContext = nullptr;   // settingsLock
};

// How the live picture is made and drawn: the conversion modes, the preview rectangle in the
// caller's window, the drawing context of previewWindow taken by prepareDrawing, and the
// overlay rectangles.
struct Preview {
    std::unique_ptr<BitmapInfo> bitmapInfo;
    HDC drawDc = nullptr;
    std::atomic<int32_t> previewX{0}, previewY{0}, previewWidth{0}, previewHeight{0};
    HWND previewWindow = nullptr;
    HWND ownerWindow = nullptr;
    std::atomic<int32_t> contrast{16};
    std::atomic<int32_t> bitsPerPixel{24};
    std::atomic<int32_t> colorMode{0};
    std::atomic<int32_t> flipMode{0};
    std::atomic<int32_t> showVideo{1};
    std::atomic<int32_t> clearView{0};
    std::atomic<int32_t> showSnapRect{0};
    std::atomic<int32_t> showPageRect{1};
    Rect snapRect{0, 0, 10, 10};        // settingsLock
    Rect pageRect{50, 50, 1000, 1000};  // settingsLock
};

// The camera-button captures: numbered files or pages.
struct Trigger {
    std::atomic<int32_t> triggerOn{0};
    std::atomic<int32_t> pageTriggerOn{0};
    std::atomic<int32_t> pageIndex{1};
    // settingsLock:
    int32_t triggerJpeg = 0;
    std::array<char, 2048> triggerPrefix{};
    int32_t triggerQuality = 0;
    TriggerCallback pageTriggerCallback = nullptr;
    void *pageTriggerContext = nullptr;
    // Input-port bytes of the previous button polls, numbered and page mode; per camera, so
    // that cameras polling side by side do not see each other's button as released.
    // Streaming thread only.
    uint8_t buttonPrevious = 0xFF, pageButtonPrevious = 0xFF;
};

// Recording of the live picture into an AVI file.
struct Recording {
    mutable std::mutex aviLock;
    std::unique_ptr<AviWriter> aviWriter;  // aviLock
    std::atomic<int32_t> recording{0}, recordingActive{0};
};

// What the exposure and white-balance searches share: the flag of a step that changed the
// record, the mark they draw while measuring, and the caller's completion callbacks, whose
// one context the later of XQ_SetDoAE and XQ_SetDoAWB sets.
struct AutoControl {
    std::atomic<int32_t> parametersChanged{0};
    std::atomic<int32_t> showAutoMark{1};
    // settingsLock:
    AeDoneCallback aeDone = nullptr;
    AwbDoneCallback awbDone = nullptr;
    void *callbackContext = nullptr;
};

}  // namespace device
}  // namespace zel::camlib
