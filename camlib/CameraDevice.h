#pragma once
// The device object of one open camera whose sensor mosaic begins with red (RGGB): the
// driver handle and streaming thread, every buffer sized for the largest frame of its device
// type, the calibration tables, the capture-information record last sent, the preview and
// overlay settings, the automatic exposure and white-balance state and the caller's
// callbacks. Cameras of another mosaic phase derive from it and replace the conversions.
//
// Threads: the exported functions run on the caller's thread, the per-frame pipeline on the
// streaming thread. Settings the caller changes while frames stream are atomics or guarded
// by settingsLock; the record and the frame size are guarded by capLock; geometry only
// changes while the streaming thread is stopped.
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
#include "camlib/record/AviWriter.h"
#include "camlib/convert/FrameConverter.h"
#include "camlib/convert/RangeWeights.h"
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

// Colour and flip mode a JVR still grab uses instead of the camera's.
struct StillModes {
    int colorMode;
    int flipMode;
};

class CameraDevice {
public:
    static constexpr int kShadingEntries = 9'438'000;
    static constexpr int kBadPixelEntries = 100'000;
    static constexpr int kWeightEntries = kRangeWeightEntries;
    static constexpr int kExposureSteps = 50;
    static constexpr int kEmptyReadsBeforeGiveUp = 30;
    static constexpr int kPollMs = 5;

    CameraDevice(int deviceType, int monochrome);
    virtual ~CameraDevice();
    CameraDevice(const CameraDevice &) = delete;
    CameraDevice &operator=(const CameraDevice &) = delete;

    // --- Life cycle and transport ---
    // Picture buffers, work planes and weight tables for the largest frame; 19 on failure.
    virtual int allocateBuffers();
    // Limits by type, buffers, the caller's record, stop event, bitmap information,
    // calibration files. 87 (nothing taken) for a record beyond the largest frame.
    virtual int initialise(const CapInfo *info);
    // Finds and opens the camera interface at the 1-based *index: 0, 3 or 4.
    virtual int open(HANDLE *outHandle, int *index);
    // Applies a capture-information record (XQ_SetCapInfo): 0, or 87 and nothing changed.
    int applyCapInfo(const CapInfo &info);
    // The record as the caller sees it: exposure replaced by the current exposure step.
    CapInfo capInfoForCaller();
    virtual void startStreaming(HANDLE handle);
    // Asks the streaming thread to end, joins it, and sends the stop request.
    void stopStreaming();
    // True on the streaming thread of any camera (inside callbacks): stopping or starting a
    // stream there would wait for the thread itself or for the frame lock it holds.
    static bool onStreamingThread();
    // Stops streaming, closes the device and frees the picture buffers (XQ_Uninitialize).
    void release();
    // Still grabs on the caller's thread: 0, 1, 6, 13, or 87 for a frame larger than the
    // caller's record. The JVR variant takes its colour and flip mode from modes.
    virtual int grabFrame(HANDLE handle, CapInfo *info, bool convert);
    int grabFrameJvr(HANDLE handle, CapInfo *info, StillModes modes);

    // --- Geometry and preview ---
    virtual void prepareDrawing(int width, int height, int bits, HWND window);
    int startView(int x, int y, int width, int height, HWND window);
    void stopView();
    void setColorMode(int mode);
    void setFlipMode(int mode);
    // Width and height of the picture of the current record and flip mode.
    void pictureSize(int &width, int &height);

    // --- Per-frame pipeline and its steps ---
    virtual void processFrame(uint8_t *raw, int width, int height);
    // Turns the mosaic by 90 degrees for flips 4 and 5 into destination, swapping *width
    // and *height.
    virtual void rotateMosaic(int *width, int *height, uint8_t *destination, const uint8_t *source, int flip);
    // Converts the mosaic into the picture as the colour and flip mode choose (the class's
    // conversion family). Pre-passes clean or sharpen the mosaic in place.
    virtual void convertFrame(int width, int height, uint8_t *picture, uint8_t *mosaic, int contrast);
    // Edge-gated interpolation of still grabs into the upright 24-bit picture.
    virtual void interpolateStill(int width, int height, uint8_t *picture, uint8_t *mosaic, int contrast);
    // Per-plane smoothing of still grabs.
    virtual void smoothStill(int width, int height, uint8_t *picture);
    virtual void autoExposureStep(int width, int height, const uint8_t *mosaic);
    virtual void autoWhiteBalanceStep(int width, int height, uint8_t *picture);
    virtual void pollButton();
    virtual void pollButtonPage();
    // Bad-pixel calibration or correction of a raw frame (calibration files).
    void badPixelStep(uint8_t *mosaic, int width, int height);
    // Shading measurement and correction of a picture (calibration files).
    void shadingStep(uint8_t *picture, int width, int height);
    // Bad-pixel table and shading gains from the files in the current directory.
    void loadCalibrationFiles();
    // Drawing of the preview picture and its rectangle into the window.
    void drawPreview(int width, int height);
    // Hands the frame to the recording object, holding aviLock.
    void recordFrame(int width, int height);
    // XQ_CaptureToAvi: start asks for the codec and creates the writer; stop destroys it.
    void startRecording(const char *path);
    void stopRecording();

    // Sends the record with the monochrome and exposure-step substitutions; capLock held.
    void sendCapInfoLocked();
    // Has the record sent by the camera's sender thread, so that the streaming thread does
    // not wait for the device. The thread is started with automatic exposure (on the
    // caller's thread: the streaming path allocates nothing) and ends at release.
    void sendCapInfoSoon();
    void startCapInfoSender();
    void stopCapInfoSender();
    void control(uint32_t code, const void *in, uint32_t inSize, void *out, uint32_t outSize);

    // --- Settings changed by the caller while frames stream ---
    void setFrameCallback(FrameCallback callback, void *context);
    void setAutoExposure(int enable, AeDoneCallback callback, void *context);
    void setAutoWhiteBalance(int enable, AwbDoneCallback callback, void *context);
    void setSnapRect(Rect r);
    void setPageRect(Rect r);
    Rect snapRectValue();
    Rect pageRectValue();
    void setTrigger(int enable, int jpeg, const char *prefix, int quality);
    void setPageTrigger(int enable, int jpeg, const char *prefix, TriggerCallback callback, void *context,
                        int quality);

    // Geometry limits.
    int32_t maxWidth = 2592;
    int32_t maxHeight = 1944;
    int32_t calibrationExposure = 255;

    // Sharp work planes: four byte planes and eight 16-bit planes of (maxHeight + 2) x maxWidth.
    std::array<Plane<uint8_t>, 4> bytePlanes;
    std::array<Plane<int16_t>, 8> wordPlanes;

    // Shading.
    std::atomic<int32_t> shadingRequest{0};
    std::array<uint16_t, kShadingEntries> shadingTable;
    Plane<double> rangeWeights;
    Plane<int32_t> rangeWeightsInt;

    // Streaming and calibration.
    std::atomic<int32_t> calibrationArmed{0};
    std::atomic<int32_t> calibrationCountdown{9};
    std::atomic<int32_t> badPixelCount{0};
    std::array<BadPixel, kBadPixelEntries> badPixels{};
    int32_t deviceType;
    int32_t monochrome;
    HANDLE deviceHandle = nullptr;
    std::unique_ptr<AutoResetEvent> stopEvent;
    std::thread streamThread;

    // Drawing: the device context of previewWindow taken by prepareDrawing.
    std::unique_ptr<BitmapInfo> bitmapInfo;
    HDC drawDc = nullptr;

    // Callbacks and modes.
    std::atomic<int32_t> pageTriggerOn{0};
    std::atomic<int32_t> pageIndex{1};
    std::atomic<int32_t> aeLevel{1};

    // Picture buffers, zero-filled, freed when the camera is released.
    Plane<uint8_t> previewPicture;  // 3 x (maxHeight + 2) x maxWidth
    Plane<uint8_t> stillPicture;    // same
    Plane<uint8_t> stillRotated;    // (maxHeight + 2) x maxWidth
    Plane<uint8_t> streamRaw;       // same
    Plane<uint8_t> streamRotated;   // same

    // Capture parameters (capLock) and preview.
    std::mutex capLock;
    CapInfo capInfo{};
    int32_t frameBytes = 0;
    int32_t exposureStep = 1;
    std::array<int32_t, kExposureSteps> exposureTable{};
    std::atomic<int32_t> previewX{0}, previewY{0}, previewWidth{0}, previewHeight{0};
    HWND previewWindow = nullptr;
    HWND ownerWindow = nullptr;
    std::atomic<int32_t> contrast{16};
    std::atomic<int32_t> bitsPerPixel{24};
    std::atomic<int32_t> colorMode{0};
    std::atomic<int32_t> flipMode{0};
    std::atomic<float> frameRate{0.0f};

    // Recording, automatic control and state flags.
    std::mutex aviLock;
    std::unique_ptr<AviWriter> aviWriter;  // aviLock
    std::atomic<int32_t> viewRunning{0};
    // Still grabs reading while the view runs; the streaming thread leaves the device to them.
    std::atomic<int32_t> stillGrabs{0};
    std::atomic<int32_t> awbOn{0}, aeOn{0};
    std::atomic<int32_t> recording{0}, recordingActive{0};
    std::atomic<int32_t> showVideo{1};
    std::atomic<int32_t> parametersChanged{0};
    std::atomic<int32_t> showAutoMark{1};
    std::atomic<int32_t> triggerOn{0};
    // Input-port bytes of the previous button polls, numbered and page mode; per camera, so
    // that cameras polling side by side do not see each other's button as released.
    // Streaming thread only.
    uint8_t buttonPrevious = 0xFF, pageButtonPrevious = 0xFF;
    std::atomic<int32_t> clearView{0};
    std::array<char, 256> friendlyName{};
    std::thread aeSender;
    AutoResetEvent aeSendEvent{false};
    std::atomic<bool> aeSenderStop{false};

    // Record settings a running bad-pixel calibration replaces and restores afterwards.
    struct CalibrationSaved {
        int32_t exposure = 0, exposureStep = 0, width = 0, height = 0, columnOffset = 0, rowOffset = 0;
    } calibrationSaved;
    std::atomic<int32_t> showSnapRect{0};
    std::atomic<int32_t> showPageRect{1};

    // Automatic exposure and white-balance state (streaming thread only).
    // XQ_SetAELevel restarts the search from the caller's thread, hence the atomics.
    int32_t aeCountdown = 2;
    std::atomic<int32_t> aeDirection{0}, aeRounds{0};
    int32_t awbCountdown = 2;
    int32_t awbExposureState = 3, awbRedState = 3, awbBlueState = 3;
    int32_t redDown = 256, redUp = 256, blueDown = 256, blueUp = 256;

    // Callbacks, rectangles and trigger settings (settingsLock).
    std::mutex settingsLock;
    FrameCallback frameCallback = nullptr;
    void *frameCallbackContext = nullptr;
    AeDoneCallback aeDone = nullptr;
    AwbDoneCallback awbDone = nullptr;
    void *callbackContext = nullptr;
    TriggerCallback pageTriggerCallback = nullptr;
    void *pageTriggerContext = nullptr;
    Rect snapRect{0, 0, 10, 10};
    Rect pageRect{50, 50, 1000, 1000};
    int32_t triggerJpeg = 0;
    std::array<char, 2048> triggerPrefix{};
    int32_t triggerQuality = 0;

    // Geometry of the last still grab, swapped for flips 4 and 5.
    int32_t stillWidth = 0, stillHeight = 0;

protected:
    // Colour of the mosaic's top-left site; the conversions follow it.
    virtual MosaicPhase mosaicPhase() const { return MosaicPhase::Rggb; }

private:
    void streamLoop();
    int grab(HANDLE handle, CapInfo *info, bool convert, const StillModes *modes);
    bool fitsLargestFrame(const CapInfo &info) const;
    FrameConverter converter() const { return FrameConverter(mosaicPhase()); }
    SharpPlanes sharpPlanes() const;
};

}  // namespace zel::camlib
