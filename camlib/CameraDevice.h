#pragma once
// The device object of one open camera: the driver handle and streaming thread, every buffer
// sized for the largest frame of its device type, the calibration tables, the capture-
// information record last sent, the preview and overlay settings, the automatic exposure and
// white-balance searches and the caller's callbacks. Its state is grouped into the parts of
// camlib/DeviceParts.h and changed only through its operations. The sensor's mosaic phase
// follows from the device type and chooses the conversions.
//
// Threads: the exported functions run on the caller's thread, the per-frame pipeline on the
// streaming thread. Settings the caller changes while frames stream are atomics or guarded
// by settingsLock; the record and the frame size are guarded by the record's capLock;
// geometry only changes while the streaming thread is stopped.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "XQCamAPI.h"
#include "camlib/CapInfoSender.h"
#include "camlib/DeviceIdentity.h"
#include "camlib/DeviceParts.h"
#include "camlib/convert/FrameConverter.h"
#include "camlib/exposure/AutoExposure.h"
#include "camlib/exposure/AutoWhiteBalance.h"
#include "camlib/exposure/ExposureTarget.h"
#include "zel/window.h"

namespace zel::camlib {

// Colour and flip mode a JVR still grab uses instead of the camera's.
struct StillModes {
    int colorMode;
    int flipMode;
};

// The converted picture of the last still grab, bottom-up, 24 bits per pixel.
struct StillPicture {
    const uint8_t *picture;
    int width, height;
};

class CameraDevice : private ExposureTarget {
public:
    static constexpr int kShadingEntries = device::Calibration::kShadingEntries;
    static constexpr int kBadPixelEntries = device::Calibration::kBadPixelEntries;
    static constexpr int kWeightEntries = device::FrameBuffers::kWeightEntries;
    static constexpr int kExposureSteps = device::CaptureRecord::kExposureSteps;
    static constexpr int kEmptyReadsBeforeGiveUp = 30;
    static constexpr int kPollMs = 5;

    // Device types 4 and 6 have sensors of another mosaic phase (GBRG, GRBG) than the others.
    static MosaicPhase mosaicPhaseOf(int deviceType);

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
    // Where the preview goes in the window (window pixels); startView sets it.
    void placePreview(int x, int y, int width, int height);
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
    // Converts the mosaic into the picture as the colour and flip mode choose (the
    // mosaic phase's conversions). Pre-passes clean or sharpen the mosaic in place.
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
    void sendCapInfoLocked() override;
    // Has the record sent by the camera's CapInfoSender, so that the streaming thread does
    // not wait for the device. The sender is started with automatic exposure and ends at
    // release; without it the record is sent at once.
    void sendCapInfoSoon() override;
    void control(uint32_t code, const void *in, uint32_t inSize, void *out, uint32_t outSize);

    // --- Settings changed by the caller while frames stream ---
    void setFrameCallback(FrameCallback callback, void *context);
    void setAutoExposure(int enable, AeDoneCallback callback, void *context);
    // The brightness band of automatic exposure; a running search starts over toward it.
    void setAeLevel(int level);
    void setAutoWhiteBalance(int enable, AwbDoneCallback callback, void *context);
    void setShowAutoMark(int on);
    void setSnapRect(Rect r);
    void setPageRect(Rect r);
    Rect snapRectValue();
    Rect pageRectValue();
    void setShowSnapRect(int on);
    void setShowPageRect(int on);
    void setShowVideo(int on);
    // Moves the preview rectangle by the window's scroll offset.
    void setScrollOffset(int x, int y);
    void setVideoSize(int width, int height);
    // Contrast in sixteenths; values beyond 32 wrap to 1 and up.
    void setContrast(int value);
    void setClearView(int on);
    void setTrigger(int enable, int jpeg, const char *prefix, int quality);
    void setPageTrigger(int enable, int jpeg, const char *prefix, TriggerCallback callback, void *context, int quality);
    void setPageIndex(int index);
    // Starts the eight-frame bad-pixel calibration on the next frame.
    void armPixelCalibration();
    // Has the next frame that passes the shading step measure a new shading table.
    void requestShadingMeasurement();

    // --- What the device is and what it holds ---
    int deviceType() const { return deviceType_; }
    int monochrome() const override { return monochrome_; }
    MosaicPhase mosaicPhase() const { return phase_; }
    HANDLE deviceHandle() const { return streaming_.deviceHandle; }
    const std::array<char, 256> &friendlyName() const { return friendlyName_; }
    const FrameLimits &limits() const { return limits_; }
    bool viewRunning() const { return streaming_.viewRunning != 0; }
    float frameRate() const { return streaming_.frameRate; }
    int contrast() const { return preview_.contrast; }
    int clearView() const { return preview_.clearView; }
    StillPicture still() const;
    // Read-only views of the parts.
    const device::FrameBuffers &buffers() const { return buffers_; }
    const device::Calibration &calibration() const { return calibration_; }
    const device::CaptureRecord &capture() const { return record_; }
    const device::Streaming &streaming() const { return streaming_; }
    const device::Preview &preview() const { return preview_; }
    const device::Trigger &trigger() const { return trigger_; }
    const device::Recording &recording() const { return recording_; }
    const device::AutoControl &autoControl() const { return autoControl_; }
    const AutoExposure &autoExposure() const { return exposure_; }
    const AutoWhiteBalance &autoWhiteBalance() const { return whiteBalance_; }

private:
    // What the exposure and white-balance searches see.
    device::CaptureRecord &captureRecord() override { return record_; }
    int bitsPerPixel() const override { return preview_.bitsPerPixel; }
    bool showAutoMark() const override { return autoControl_.showAutoMark != 0; }
    std::atomic<int32_t> &parametersChanged() override { return autoControl_.parametersChanged; }
    void exposureDone(uintptr_t stepReached) override;
    void whiteBalanceDone(uintptr_t packedGains, uintptr_t stepReached) override;

    void streamLoop();
    int grab(HANDLE handle, CapInfo *info, bool convert, const StillModes *modes);
    bool fitsLargestFrame(const CapInfo &info) const;
    FrameConverter converter() const { return FrameConverter(phase_); }
    SharpPlanes sharpPlanes() const;
    void startCapInfoSender();
    void stopCapInfoSender();

    const int32_t deviceType_;
    const int32_t monochrome_;
    const MosaicPhase phase_;
    FrameLimits limits_{2592, 1944, 255};
    std::array<char, 256> friendlyName_{};

    device::FrameBuffers buffers_;
    device::Calibration calibration_;
    device::CaptureRecord record_;
    device::Streaming streaming_;
    device::Preview preview_;
    device::Trigger trigger_;
    device::Recording recording_;
    device::AutoControl autoControl_;
    AutoExposure exposure_;
    AutoWhiteBalance whiteBalance_;
    CapInfoSender sender_;
    // Callbacks, rectangles and trigger settings the parts mark as guarded by it.
    std::mutex settingsLock;
};

}  // namespace zel::camlib
