/*
 * Drives one raw camera: it opens the device through the device layer, allocates buffers sized for
 * its type's largest frame, and keeps the capture record under capLock, sending it to the driver
 * whenever it changes. A streaming thread reads frames and, under the registry's frame lock, runs
 * each through bad-pixel correction, optional rotation, conversion, white balance, shading and
 * exposure. It then hands the picture to a callback, the preview, recording or button polling.
 * Still grabs read on the caller's thread and count themselves in stillGrabs so that the streaming
 * thread skips its reads meanwhile. Changes of colour, flip or frame size stop the stream, prepare
 * drawing again and restart it. initialise must come first, since it creates the stop event and
 * bitmap information that startStreaming and prepareDrawing use unchecked.
 */
#include "camlib/CameraDevice.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "camlib/CapInfoRecord.h"
#include "camlib/DeviceIdentity.h"
#include "camlib/DeviceRegistry.h"
#include "camlib/convert/RotateMosaic.h"
#include "camlib/convert/StillInterpolation.h"
#include "camlib/convert/StillModeSteps.h"
#include "camlib/convert/StillSmoothing.h"
#include "platform/devices/DeviceIo.h"
#include "platform/devices/RawCameraRequests.h"
#include "platform/sys/Clock.h"
#include "zel/window.h"

namespace zel::camlib {

namespace rawcam = dev::rawcam;

namespace {
// calloc zero-fills the elements; when it fails (or count times size overflows) the plane holds
// null, which allocateBuffers checks.
template <class T>
Plane<T> allocatePlane(size_t count) {
    return Plane<T>(static_cast<T *>(std::calloc(count, sizeof(T))));
}

// Set only by streamLoop on its own thread, so onStreamingThread is true there and false on every
// other thread.
thread_local bool tStreamingThread = false;

// Copies at most capacity - 1 bytes and always terminates; a null source gives an empty string.
// With capacity 4, "camera" becomes "cam".
void copyText(char *dst, size_t capacity, const char *src) {
    const size_t n = src ? std::min(std::strlen(src), capacity - 1) : 0;
    if (n) std::memcpy(dst, src, n);
    dst[n] = '\0';
}
}  // namespace

// Only types 4 and 6 get their own phase; every other value, unknown ones included, falls back to
// RGGB.
MosaicPhase CameraDevice::mosaicPhaseOf(int deviceType) {
    switch (deviceType) {
    case 4: return MosaicPhase::Gbrg;
    case 6: return MosaicPhase::Grbg;
    default: return MosaicPhase::Rggb;
    }
}

CameraDevice::CameraDevice(int type, int mono) : deviceType_(type), monochrome_(mono), phase_(mosaicPhaseOf(type)) {
    // Step i maps to 2 + 128 i: step 0 gives 2, step 3 gives 386.
    for (int i = 0; i < kExposureSteps; ++i) record_.exposureTable[i] = 2 + 128 * i;
}

CameraDevice::~CameraDevice() {
    // The sender is stopped first; the streaming thread is then signalled and joined, because it
    // works on this object's buffers.
    stopCapInfoSender();
    // A camera destroyed without release still must not leave its thread running.
    if (streaming_.streamThread.joinable()) {
        streaming_.stopEvent->set();
        streaming_.streamThread.join();
    }
}

// ---------------------------------------------------------------- life cycle and transport

int CameraDevice::allocateBuffers() {
    device::FrameBuffers &b = buffers_;
    // Two rows beyond the tallest frame: for 2048 x 1536 each plane holds 1538 x 2048 = 3,149,824
    // elements. It uses the limits that initialise fills in just before.
    const size_t pixels = size_t(limits_.maxHeight + 2) * size_t(limits_.maxWidth);
    for (auto &plane : b.bytePlanes) plane = allocatePlane<uint8_t>(pixels);
    for (auto &plane : b.wordPlanes) plane = allocatePlane<int16_t>(pixels);
    b.previewPicture = allocatePlane<uint8_t>(3 * pixels);
    b.stillPicture = allocatePlane<uint8_t>(3 * pixels);
    b.stillRotated = allocatePlane<uint8_t>(pixels);
    b.streamRaw = allocatePlane<uint8_t>(pixels);
    b.streamRotated = allocatePlane<uint8_t>(pixels);
    b.rangeWeights = allocatePlane<double>(kWeightEntries);
    b.rangeWeightsInt = allocatePlane<int32_t>(kWeightEntries);
    // Any null buffer reports XQ_ERR_NO_SLOT. The planes that did allocate stay in the object.
    const bool planesOk = std::all_of(b.bytePlanes.begin(), b.bytePlanes.end(), [](auto &p) { return p != nullptr; }) &&
                          std::all_of(b.wordPlanes.begin(), b.wordPlanes.end(), [](auto &p) { return p != nullptr; });
    if (!planesOk || !b.previewPicture || !b.stillPicture || !b.stillRotated || !b.streamRaw || !b.streamRotated ||
        !b.rangeWeights || !b.rangeWeightsInt)
        return XQ_ERR_NO_SLOT;

    // The weight tables are filled only once every buffer exists.
    buildRangeWeights(b.rangeWeights.get(), b.rangeWeightsInt.get());
    return XQ_OK;
}

bool CameraDevice::fitsLargestFrame(const CapInfo &info) const {
    // Negative or oversized sides are rejected; a zero side passes this check.
    return info.width >= 0 && info.height >= 0 && info.width <= limits_.maxWidth && info.height <= limits_.maxHeight;
}

int CameraDevice::initialise(const CapInfo *info) {
    // The limits come from the type given at construction and are set before the size check, so
    // that check uses this type's largest frame.
    const FrameLimits limits = frameLimits(deviceType_);
    limits_.maxWidth = limits.maxWidth;
    limits_.maxHeight = limits.maxHeight;
    limits_.calibrationExposure = limits.calibrationExposure;
    if (!fitsLargestFrame(*info)) return XQ_ERR_FRAME_SIZE;
    if (const int code = allocateBuffers(); code != XQ_OK) return code;

    streaming_.deviceHandle = nullptr;
    whiteBalance_.enable(0);
    exposure_.enable(0);
    streaming_.viewRunning = 0;
    preview_.contrast = 16;
    preview_.bitsPerPixel = 24;
    preview_.colorMode = preview_.flipMode = 0;
    preview_.previewX = preview_.previewY = preview_.previewWidth = preview_.previewHeight = 0;
    {
        std::lock_guard lock(record_.capLock);
        record_.capInfo = *info;
        // One byte per mosaic site: 2048 x 1536 gives 3,145,728 bytes to read per frame.
        record_.frameBytes = record_.capInfo.height * record_.capInfo.width;
    }
    // Created here only; startStreaming resets it and streamLoop waits on it.
    streaming_.stopEvent = std::make_unique<AutoResetEvent>(false);
    // On failure the call returns XQ_ERR_NO_SLOT, with the buffers already allocated.
    preview_.bitmapInfo.reset(new (std::nothrow) BitmapInfo{});
    if (!preview_.bitmapInfo) return XQ_ERR_NO_SLOT;
    // The grey palette serves the 8-bit pictures that colour modes 3 and 4 select.
    preview_.bitmapInfo->setGreyPalette();
    loadCalibrationFiles();
    return XQ_OK;
}

// Uses the handle stored by open, so nothing is sent before a camera is opened.
void CameraDevice::control(uint32_t code, const void *in, uint32_t inSize, void *out, uint32_t outSize) {
    // The driver's answers are not examined: a failed request leaves things as they were.
    dev::deviceIoControl(streaming_.deviceHandle, code, in, inSize, out, outSize, nullptr);
}

int CameraDevice::open(HANDLE *outHandle, int *index) {
    // A null list (no interfaces of the raw camera class to enumerate) gives XQ_ERR_NO_LIST.
    auto list = dev::DeviceManager::instance().presentInterfaces(dev::classes::rawCamera());
    if (!list) return XQ_ERR_NO_LIST;
    DeviceRegistry &registry = DeviceRegistry::instance();
    // The count is rebuilt on every open, and the whole list is walked even after a match, so it
    // ends as the number of interfaces. The index is 1-based: 1 opens the first entry.
    registry.setTotalDeviceNumber(0);
    bool opened = false;
    int i = 0;
    for (const dev::InterfaceRecord &record : *list) {
        registry.setTotalDeviceNumber(++i);
        if (opened || i != *index) continue;
        HANDLE handle = dev::openDevice(record.devicePath);
        // A failure to open the chosen entry returns at once, leaving the total at the position
        // reached so far.
        if (!handle) {
            *outHandle = nullptr;
            return XQ_ERR_NO_CAMERA;
        }
        streaming_.deviceHandle = handle;
        *outHandle = handle;
        *index = i;
        // The friendly name is preferred; the description is used when it is empty.
        const std::string &name = record.friendlyName.empty() ? record.description : record.friendlyName;
        copyText(friendlyName_.data(), friendlyName_.size(), name.c_str());
        // Zeroed, so the decode never reads uninitialised bytes if the request writes nothing.
        uint8_t wire[dev::CapInfoWire::size] = {};
        control(rawcam::getCapInfo, nullptr, 0, wire, dev::CapInfoWire::size);
        std::lock_guard lock(record_.capLock);
        fromWire(dev::CapInfoWire::decode(wire), record_.capInfo);
        opened = true;
    }
    // An index beyond the list returns XQ_ERR_NO_CAMERA with a null handle and the index
    // untouched.
    if (!opened) *outHandle = nullptr;
    return opened ? XQ_OK : XQ_ERR_NO_CAMERA;
}

// The caller must hold capLock. Monochrome cameras copy the red gain to green and blue. An
// in-range step is turned into its table value (step 2 gives 258); an out-of-range step leaves the
// exposure field as it is.
void CameraDevice::sendCapInfoLocked() {
    CapInfo &rec = record_.capInfo;
    if (monochrome_) rec.gainGreen = rec.gainBlue = rec.gainRed;
    const int step = record_.exposureStep;
    if (step >= 0 && step < kExposureSteps) rec.exposure = record_.exposureTable[step];
    record_.frameBytes = rec.height * rec.width;
    uint8_t wire[dev::CapInfoWire::size];
    toWire(rec).encode(wire);
    control(rawcam::setCapInfo, wire, dev::CapInfoWire::size, nullptr, 0);
}

int CameraDevice::applyCapInfo(const CapInfo &info) {
    if (!fitsLargestFrame(info)) return XQ_ERR_FRAME_SIZE;
    bool restart;
    {
        std::lock_guard lock(record_.capLock);
        const CapInfo &rec = record_.capInfo;
        // A restart is needed only while the view runs and a side changes; gains or offsets alone
        // are sent without one.
        restart = streaming_.viewRunning && (info.height != rec.height || info.width != rec.width);
    }
    // Stopped outside the lock: stopStreaming joins the streaming thread, which takes capLock each
    // turn, so holding the lock here would deadlock.
    if (restart) stopStreaming();
    {
        std::lock_guard lock(record_.capLock);
        record_.capInfo.gainRed = info.gainRed;
        record_.capInfo.gainGreen = info.gainGreen;
        record_.capInfo.gainBlue = info.gainBlue;
        record_.capInfo.modeFlags = info.modeFlags;
        std::memcpy(record_.capInfo.deviceBytes, info.deviceBytes, sizeof record_.capInfo.deviceBytes);
        // The caller's exposure field is a step index. It is kept as exposureStep, sent as its
        // table value, and written back into the record after sending.
        record_.exposureStep = info.exposure;
        record_.capInfo.columnOffset = info.columnOffset;
        record_.capInfo.rowOffset = info.rowOffset;
        // A new size while streaming keeps the buffer pointer the streaming set-up had.
        if (!restart) record_.capInfo.frameBuffer = info.frameBuffer;
        record_.capInfo.height = info.height;
        record_.capInfo.width = info.width;
        sendCapInfoLocked();
        record_.capInfo.exposure = info.exposure;
    }
    if (restart) {
        int w, h;
        // pictureSize swaps the sides for flips 4 and 5, so drawing is prepared for the turned
        // picture.
        pictureSize(w, h);
        prepareDrawing(w, h, preview_.bitsPerPixel, preview_.previewWindow);
        startStreaming(streaming_.deviceHandle);
    }
    return XQ_OK;
}

// Callers see the step index in exposure, matching what they passed to applyCapInfo.
CapInfo CameraDevice::capInfoForCaller() {
    std::lock_guard lock(record_.capLock);
    CapInfo copy = record_.capInfo;
    copy.exposure = record_.exposureStep;
    return copy;
}

void CameraDevice::startStreaming(HANDLE handle) {
    streaming_.frameRate = 0.0f;
    // Clears a stop signal left by a stop that had no thread waiting, which would otherwise end
    // the new thread on its first wait.
    streaming_.stopEvent->reset();
    dev::deviceIoControl(handle, rawcam::startStreaming, nullptr, 0, nullptr, 0, nullptr);
    // Must not run while an earlier thread is still joinable: assigning over a joinable
    // std::thread calls std::terminate. The thread captures this, so it is joined before the
    // object goes.
    streaming_.streamThread = std::thread([this] { streamLoop(); });
}

void CameraDevice::stopStreaming() {
    // Recording ends with the stream; the recording object is handed frames no more.
    recording_.recording = recording_.recordingActive = 0;
    // The event is checked because stopStreaming can run before initialise has created it.
    if (streaming_.stopEvent) streaming_.stopEvent->set();
    // Joined rather than abandoned: the thread uses this object's buffers until it returns.
    if (streaming_.streamThread.joinable()) streaming_.streamThread.join();
    // The driver is told to stop only after the thread has returned, so no read of this loop is in
    // flight.
    control(rawcam::stopStreaming, nullptr, 0, nullptr, 0);
    stopRecording();
}

void CameraDevice::release() {
    // Stopping only when a device is open keeps release usable on a camera that never opened.
    if (streaming_.deviceHandle) stopStreaming();
    stopCapInfoSender();
    streaming_.viewRunning = 0;
    if (streaming_.deviceHandle) dev::closeHandle(streaming_.deviceHandle);
    streaming_.deviceHandle = nullptr;
    // The context is released against the window it came from, before both are forgotten.
    if (preview_.drawDc) zel_release_dc(preview_.previewWindow, preview_.drawDc);
    preview_.drawDc = nullptr;
    buffers_.previewPicture.reset();
    buffers_.stillPicture.reset();
    buffers_.stillRotated.reset();
    buffers_.streamRaw.reset();
    buffers_.streamRotated.reset();
}

bool CameraDevice::onStreamingThread() { return tStreamingThread; }

void CameraDevice::streamLoop() {
    tStreamingThread = true;
    uint32_t t0 = tickCount();
    int frames = 0;
    std::mutex &frameLock = DeviceRegistry::instance().frameLock();
    // Each turn waits 5 ms on the stop event, which also paces the loop.
    while (!streaming_.stopEvent->wait(kPollMs)) {
        int width, height, bytes;
        {
            std::lock_guard lock(record_.capLock);
            width = record_.capInfo.width;
            height = record_.capInfo.height;
            // A snapshot taken under the lock keeps the size and byte count of one frame
            // consistent while applyCapInfo may change the record.
            bytes = record_.frameBytes;
        }
        // A still grab on the caller's thread takes the next frame: reading here as well
        // would race it for every frame, and a grab that lost 30 reads in a row (two frames
        // of the largest window) would fail on a working camera.
        if (streaming_.stillGrabs > 0) continue;
        uint32_t got = 0;
        // A negative byte count is read as 0 bytes.
        dev::readFile(streaming_.deviceHandle, buffers_.streamRaw.get(), uint32_t(std::max(bytes, 0)), &got);
        // An empty read waits a second poll period, so an idle camera is polled about every 10 ms.
        // A stop during that wait ends the loop at once.
        if (got == 0) {
            if (streaming_.stopEvent->wait(kPollMs)) break;
            continue;
        }
        {
            // The registry's lock is held for the whole frame, so other holders of it wait until a
            // frame is finished.
            std::lock_guard lock(frameLock);
            processFrame(buffers_.streamRaw.get(), width, height);
        }
        ++frames;
        const uint32_t now = tickCount();
        // Unsigned subtraction gives the true interval across a wrap of the tick count.
        const uint32_t elapsed = now - t0;  // wraps with the tick count
        if (elapsed > 1000) {
            // Measured over about one second, for example 31 frames in 1033 ms give 30.0 frames
            // per second.
            streaming_.frameRate = float(frames) * 1000.0f / float(elapsed);
            t0 = now;
            frames = 0;
        }
    }
}

int CameraDevice::grabFrame(HANDLE handle, CapInfo *info, bool convert) { return grab(handle, info, convert, nullptr); }

// JVR grabs always convert and take the colour and flip modes from the caller.
int CameraDevice::grabFrameJvr(HANDLE handle, CapInfo *info, StillModes modes) {
    return grab(handle, info, true, &modes);
}

int CameraDevice::grab(HANDLE handle, CapInfo *info, bool convert, const StillModes *modes) {
    if (!handle) return XQ_ERR_HANDLE;
    if (!info || !info->frameBuffer) return XQ_ERR_NO_BUFFER;
    // Frames have even sides (the sensor's colour pattern repeats every two pixels); an odd
    // size is as impossible as one beyond the largest frame, and the conversion of one would
    // read past the caller's buffer.
    if (!fitsLargestFrame(*info) || info->width % 2 != 0 || info->height % 2 != 0) return XQ_ERR_FRAME_SIZE;
    // When the view is not running, the caller's info becomes the record and is sent. While it
    // runs, the stream's record stays and only its size and byte count are used.
    const bool running = streaming_.viewRunning;
    int width, height, bytes;
    {
        std::lock_guard lock(record_.capLock);
        if (!running) {
            record_.capInfo = *info;
            sendCapInfoLocked();
        }
        width = record_.capInfo.width;
        height = record_.capInfo.height;
        bytes = record_.frameBytes;
    }
    // The frame is read into the caller's buffer, which holds its own record's size only.
    if (int64_t(info->height) * info->width < bytes) return XQ_ERR_FRAME_SIZE;
    if (!running) {
        int w, h;
        pictureSize(w, h);
        prepareDrawing(w, h, 24, preview_.previewWindow);
        // Without a running view the stream is started only for this grab and stopped at the end.
        dev::deviceIoControl(handle, rawcam::startStreaming, nullptr, 0, nullptr, 0, nullptr);
    }

    {
        ++streaming_.stillGrabs;
        // The counter drops on every exit from the block, the XQ_ERR_NO_FRAME return included, so
        // streamLoop resumes its reads.
        struct Done {
            std::atomic<int32_t> &grabs;
            ~Done() { --grabs; }
        } done{streaming_.stillGrabs};
        // Each empty read sleeps kPollMs before the next try; the grab gives up after
        // kEmptyReadsBeforeGiveUp empty reads in a row.
        for (int empty = 0;;) {
            uint32_t got = 0;
            dev::readFile(handle, info->frameBuffer, uint32_t(bytes), &got);
            if (got > 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            // The stream started above is left running, as the next grab will want it.
            if (++empty == kEmptyReadsBeforeGiveUp) return XQ_ERR_NO_FRAME;
        }
    }
    if (!running) dev::deviceIoControl(handle, rawcam::stopStreaming, nullptr, 0, nullptr, 0, nullptr);

    // Bad pixels are corrected in place, in the caller's buffer, before any rotation.
    badPixelStep(info->frameBuffer, width, height);
    const int flip = modes ? modes->flipMode : preview_.flipMode.load();
    uint8_t *mosaic = info->frameBuffer;
    if (flip == 4 || flip == 5) {
        // rotateMosaic takes the sides by pointer, so the still size is stored only after it.
        rotateMosaic(&width, &height, buffers_.stillRotated.get(), info->frameBuffer, flip);
        mosaic = buffers_.stillRotated.get();
    }
    buffers_.stillWidth = width;
    buffers_.stillHeight = height;
    if (convert) {
        // The JVR grabs take their modes as arguments, the others the camera's own.
        const int colour = modes ? modes->colorMode : preview_.colorMode.load();
        uint8_t *picture = buffers_.stillPicture.get();
        // Mode 4 keeps the mosaic as the picture and returns before smoothing and shading.
        if (colour == 4) {
            mosaicStill(picture, mosaic, width, height);
            flipStill(picture, width, height, flip);
            return XQ_OK;
        }
        // JVR grabs whose mode is not 1 use the converter's still conversion; all others
        // interpolate with the integer range weights.
        if (modes && modes->colorMode != 1) converter().convertStill(width, height, picture, mosaic, preview_.contrast);
        else interpolateStill(width, height, picture, mosaic, preview_.contrast);
        smoothStill(width, height, picture);
        // Turned before the shading gains, which lie as the preview of that flip showed them.
        flipStill(picture, width, height, flip);
        shadingStep(picture, width, height);
        // Greying comes last, after the shading gains were applied in colour.
        if (colour == 2 || colour == 3) greyStill(picture, width, height);
    }
    return XQ_OK;
}

// ---------------------------------------------------------------- geometry and preview

void CameraDevice::pictureSize(int &width, int &height) {
    // For flips 4 and 5 a 2048 x 1536 record yields 1536 x 2048.
    std::lock_guard lock(record_.capLock);
    width = record_.capInfo.width;
    height = record_.capInfo.height;
    if (preview_.flipMode == 4 || preview_.flipMode == 5) std::swap(width, height);
}

void CameraDevice::prepareDrawing(int width, int height, int bits, HWND window) {
    preview_.bitmapInfo->setGeometry(width, height, bits);
    preview_.bitsPerPixel = bits;
    // A context of the window for drawing from the streaming thread; the one held before goes.
    if (preview_.drawDc) zel_release_dc(preview_.previewWindow, preview_.drawDc);
    preview_.previewWindow = window;
    preview_.drawDc = window ? zel_get_dc(window) : nullptr;
    if (preview_.drawDc) zel_set_bk_mode(preview_.drawDc, TRANSPARENT);
    // A new geometry starts white.
    const size_t limit = size_t(limits_.maxHeight + 2) * size_t(limits_.maxWidth) * 3;
    std::memset(buffers_.previewPicture.get(), 0xFF, std::min<size_t>(preview_.bitmapInfo->header.sizeImage, limit));
}

void CameraDevice::placePreview(int x, int y, int width, int height) {
    preview_.previewX = x;
    preview_.previewY = y;
    preview_.previewWidth = width;
    preview_.previewHeight = height;
}

int CameraDevice::startView(int x, int y, int width, int height, HWND window) {
    // A second start while running changes nothing and still reports success.
    if (streaming_.viewRunning) return XQ_OK;
    if (!streaming_.deviceHandle || !window) return XQ_ERR_HANDLE;
    placePreview(x, y, width, height);
    preview_.ownerWindow = window;
    int w, h;
    pictureSize(w, h);
    prepareDrawing(w, h, preview_.bitsPerPixel, window);
    startStreaming(streaming_.deviceHandle);
    streaming_.viewRunning = 1;
    return XQ_OK;
}

void CameraDevice::stopView() {
    // Cleared first so that a repeated stop or start sees the view as ended.
    streaming_.viewRunning = 0;
    stopStreaming();
}

void CameraDevice::setColorMode(int mode) {
    const bool running = streaming_.viewRunning;
    if (running) stopStreaming();
    preview_.colorMode = mode;
    // Modes 3 and 4 draw 8-bit, modes 0 to 2 24-bit. Any other value is stored but keeps the
    // former depth.
    if (mode == 3 || mode == 4) preview_.bitsPerPixel = 8;
    else if (mode >= 0 && mode <= 2) preview_.bitsPerPixel = 24;
    if (running) {
        int w, h;
        pictureSize(w, h);
        prepareDrawing(w, h, preview_.bitsPerPixel, preview_.previewWindow);
        startStreaming(streaming_.deviceHandle);
    }
}

void CameraDevice::setFlipMode(int mode) {
    const bool running = streaming_.viewRunning;
    if (running) stopStreaming();
    preview_.flipMode = mode;
    // The snap rectangle is reset and hidden because it no longer matches the turned picture.
    setSnapRect({1, 1, 1, 1});
    preview_.showSnapRect = 0;
    if (running) {
        int w, h;
        pictureSize(w, h);
        prepareDrawing(w, h, preview_.bitsPerPixel, preview_.previewWindow);
        startStreaming(streaming_.deviceHandle);
    }
}

// ---------------------------------------------------------------- per-frame pipeline

void CameraDevice::processFrame(uint8_t *raw, int width, int height) {
    // The order matters: bad pixels are fixed on the raw mosaic, rotation follows, and exposure
    // then measures the rotated mosaic, while white balance and shading work on the converted
    // picture.
    badPixelStep(raw, width, height);
    const int flip = preview_.flipMode;
    uint8_t *mosaic = raw;
    if (flip == 4 || flip == 5) {
        rotateMosaic(&width, &height, buffers_.streamRotated.get(), raw, flip);
        mosaic = buffers_.streamRotated.get();
    }
    convertFrame(width, height, buffers_.previewPicture.get(), mosaic, preview_.contrast);
    if (whiteBalance_.running()) autoWhiteBalanceStep(width, height, buffers_.previewPicture.get());
    shadingStep(buffers_.previewPicture.get(), width, height);
    if (exposure_.running()) autoExposureStep(width, height, mosaic);

    FrameCallback callback;
    void *context;
    {
        // The callback is copied under the lock and called outside it, so setFrameCallback never
        // waits on a running callback.
        std::lock_guard lock(settingsLock);
        callback = streaming_.frameCallback;
        context = streaming_.frameCallbackContext;
    }
    if (callback) callback(buffers_.previewPicture.get(), 0, context);
    if (preview_.showVideo) drawPreview(width, height);
    // Recording takes precedence over trigger polling, and the page trigger over the plain one.
    if (recording_.recording) recordFrame(width, height);
    else if (trigger_.pageTriggerOn) pollButtonPage();
    else if (trigger_.triggerOn) pollButton();
}

void CameraDevice::rotateMosaic(int *width, int *height, uint8_t *destination, const uint8_t *source, int flip) {
    zel::camlib::rotateMosaic(*width, *height, destination, source, flip);
}

SharpPlanes CameraDevice::sharpPlanes() const {
    SharpPlanes planes;
    // Only raw pointers are handed out; the buffers keep ownership.
    for (size_t i = 0; i < buffers_.bytePlanes.size(); ++i) planes.bytes[i] = buffers_.bytePlanes[i].get();
    for (size_t i = 0; i < buffers_.wordPlanes.size(); ++i) planes.words[i] = buffers_.wordPlanes[i].get();
    return planes;
}

void CameraDevice::convertFrame(int width, int height, uint8_t *picture, uint8_t *mosaic, int c) {
    converter().convertFrame(width, height, picture, mosaic, c, preview_.colorMode, preview_.flipMode, sharpPlanes());
}

void CameraDevice::interpolateStill(int width, int height, uint8_t *picture, uint8_t *mosaic, int c) {
    stillInterpolate(converter(), width, height, picture, mosaic, c, buffers_.rangeWeightsInt.get());
}

void CameraDevice::smoothStill(int width, int height, uint8_t *picture) { stillSmooth(picture, width, height); }

// ---------------------------------------------------------------- settings

void CameraDevice::setFrameCallback(FrameCallback callback, void *context) {
    std::lock_guard lock(settingsLock);
    streaming_.frameCallback = callback;
    streaming_.frameCallbackContext = context;
}

namespace {
// Negative coordinates become 0, then the corners are ordered: (5, -3, 2, 7) becomes (2, 0, 5, 7).
Rect normalised(Rect r) {
    r.x1 = std::max(r.x1, 0);
    r.y1 = std::max(r.y1, 0);
    r.x2 = std::max(r.x2, 0);
    r.y2 = std::max(r.y2, 0);
    return {std::min(r.x1, r.x2), std::min(r.y1, r.y2), std::max(r.x1, r.x2), std::max(r.y1, r.y2)};
}
}  // namespace

StillPicture CameraDevice::still() const {
    // The pointer stays valid until release frees the still buffer.
    return {buffers_.stillPicture.get(), buffers_.stillWidth, buffers_.stillHeight};
}

void CameraDevice::setShowVideo(int on) { preview_.showVideo = on; }

void CameraDevice::setScrollOffset(int x, int y) {
    // The preview moves opposite to the scroll: a scroll of (10, 20) places it at (-10, -20).
    preview_.previewX = -x;
    preview_.previewY = -y;
}

void CameraDevice::setVideoSize(int width, int height) {
    preview_.previewWidth = width;
    preview_.previewHeight = height;
}

// C remainder, signed like the dividend: 1..32 stay, 33 becomes 1, 0 stays 0.
void CameraDevice::setContrast(int value) { preview_.contrast = (value - 1) % 32 + 1; }

void CameraDevice::setClearView(int on) { preview_.clearView = on; }

void CameraDevice::setShowSnapRect(int on) { preview_.showSnapRect = on; }

void CameraDevice::setShowPageRect(int on) { preview_.showPageRect = on; }

void CameraDevice::setSnapRect(Rect r) {
    std::lock_guard lock(settingsLock);
    preview_.snapRect = normalised(r);
}

void CameraDevice::setPageRect(Rect r) {
    std::lock_guard lock(settingsLock);
    preview_.pageRect = normalised(r);
}

Rect CameraDevice::snapRectValue() {
    std::lock_guard lock(settingsLock);
    return preview_.snapRect;
}

Rect CameraDevice::pageRectValue() {
    std::lock_guard lock(settingsLock);
    return preview_.pageRect;
}

void CameraDevice::setTrigger(int enable, int jpeg, const char *prefix, int quality) {
    {
        std::lock_guard lock(settingsLock);
        trigger_.triggerJpeg = jpeg;
        copyText(trigger_.triggerPrefix.data(), trigger_.triggerPrefix.size(), prefix);
        trigger_.triggerQuality = quality;
    }
    // The settings are in place before the flag that lets the streaming thread act on them is set.
    trigger_.triggerOn = enable;
}

void CameraDevice::setPageTrigger(int enable, int jpeg, const char *prefix, TriggerCallback callback, void *context,
                                  int quality) {
    {
        std::lock_guard lock(settingsLock);
        trigger_.triggerJpeg = jpeg;
        copyText(trigger_.triggerPrefix.data(), trigger_.triggerPrefix.size(), prefix);
        trigger_.pageTriggerCallback = callback;
        trigger_.pageTriggerContext = context;
        // 150 becomes 100, 0 or -5 become 50, and 75 stays.
        trigger_.triggerQuality = quality > 100 ? 100 : quality <= 0 ? 50 : quality;
    }
    trigger_.pageTriggerOn = enable;
}

void CameraDevice::setPageIndex(int index) { trigger_.pageIndex = index; }

}  // namespace zel::camlib
