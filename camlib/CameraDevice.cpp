#include "camlib/CameraDevice.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "camlib/CapInfoRecord.h"
#include "camlib/DeviceIdentity.h"
#include "camlib/DeviceRegistry.h"
#include "camlib/convert/RotateMosaic.h"
#include "camlib/convert/StillInterpolation.h"
#include "camlib/convert/StillSmoothing.h"
#include "platform/devices/DeviceIo.h"
#include "platform/devices/RawCameraRequests.h"
#include "platform/sys/Clock.h"
#include "zel/window.h"

namespace zel::camlib {

namespace rawcam = dev::rawcam;

namespace {
template <class T>
Plane<T> allocatePlane(size_t count) {
    return Plane<T>(static_cast<T *>(std::calloc(count, sizeof(T))));
}

thread_local bool tStreamingThread = false;

void copyText(char *dst, size_t capacity, const char *src) {
    const size_t n = src ? std::min(std::strlen(src), capacity - 1) : 0;
    if (n) std::memcpy(dst, src, n);
    dst[n] = '\0';
}
}  // namespace

CameraDevice::CameraDevice(int type, int mono) : deviceType(type), monochrome(mono) {
    shadingTable.fill(64);
    for (int i = 0; i < kExposureSteps; ++i) exposureTable[i] = 2 + 128 * i;
}

CameraDevice::~CameraDevice() {
    stopCapInfoSender();
    // A camera destroyed without release still must not leave its thread running.
    if (streamThread.joinable()) {
        stopEvent->set();
        streamThread.join();
    }
}

// ---------------------------------------------------------------- life cycle and transport

int CameraDevice::allocateBuffers() {
    const size_t pixels = size_t(maxHeight + 2) * size_t(maxWidth);
    for (auto &plane : bytePlanes) plane = allocatePlane<uint8_t>(pixels);
    for (auto &plane : wordPlanes) plane = allocatePlane<int16_t>(pixels);
    previewPicture = allocatePlane<uint8_t>(3 * pixels);
    stillPicture = allocatePlane<uint8_t>(3 * pixels);
    stillRotated = allocatePlane<uint8_t>(pixels);
    streamRaw = allocatePlane<uint8_t>(pixels);
    streamRotated = allocatePlane<uint8_t>(pixels);
    rangeWeights = allocatePlane<double>(kWeightEntries);
    rangeWeightsInt = allocatePlane<int32_t>(kWeightEntries);
    const bool planesOk = std::all_of(bytePlanes.begin(), bytePlanes.end(), [](auto &p) { return p != nullptr; }) &&
                          std::all_of(wordPlanes.begin(), wordPlanes.end(), [](auto &p) { return p != nullptr; });
    if (!planesOk || !previewPicture || !stillPicture || !stillRotated || !streamRaw || !streamRotated ||
        !rangeWeights || !rangeWeightsInt)
        return XQ_ERR_NO_SLOT;

    buildRangeWeights(rangeWeights.get(), rangeWeightsInt.get());
    return XQ_OK;
}

bool CameraDevice::fitsLargestFrame(const CapInfo &info) const {
    return info.width >= 0 && info.height >= 0 && info.width <= maxWidth && info.height <= maxHeight;
}

int CameraDevice::initialise(const CapInfo *info) {
    const FrameLimits limits = frameLimits(deviceType);
    maxWidth = limits.maxWidth;
    maxHeight = limits.maxHeight;
    calibrationExposure = limits.calibrationExposure;
    if (!fitsLargestFrame(*info)) return XQ_ERR_FRAME_SIZE;
    if (const int code = allocateBuffers(); code != XQ_OK) return code;

    deviceHandle = nullptr;
    awbOn = aeOn = viewRunning = 0;
    contrast = 16;
    bitsPerPixel = 24;
    colorMode = flipMode = 0;
    previewX = previewY = previewWidth = previewHeight = 0;
    {
        std::lock_guard lock(capLock);
        capInfo = *info;
        frameBytes = capInfo.height * capInfo.width;
    }
    stopEvent = std::make_unique<AutoResetEvent>(false);
    bitmapInfo.reset(new (std::nothrow) BitmapInfo{});
    if (!bitmapInfo) return XQ_ERR_NO_SLOT;
    bitmapInfo->setGreyPalette();
    loadCalibrationFiles();
    return XQ_OK;
}

void CameraDevice::control(uint32_t code, const void *in, uint32_t inSize, void *out, uint32_t outSize) {
    // The driver's answers are not examined: a failed request leaves things as they were.
    dev::deviceIoControl(deviceHandle, code, in, inSize, out, outSize, nullptr);
}

int CameraDevice::open(HANDLE *outHandle, int *index) {
    auto list = dev::DeviceManager::instance().presentInterfaces(dev::classes::rawCamera());
    if (!list) return XQ_ERR_NO_LIST;
    DeviceRegistry &registry = DeviceRegistry::instance();
    registry.setTotalDeviceNumber(0);
    bool opened = false;
    int i = 0;
    for (const dev::InterfaceRecord &record : *list) {
        registry.setTotalDeviceNumber(++i);
        if (opened || i != *index) continue;
        HANDLE handle = dev::openDevice(record.devicePath);
        if (!handle) {
            *outHandle = nullptr;
            return XQ_ERR_NO_CAMERA;
        }
        deviceHandle = handle;
        *outHandle = handle;
        *index = i;
        const std::string &name = record.friendlyName.empty() ? record.description : record.friendlyName;
        copyText(friendlyName.data(), friendlyName.size(), name.c_str());
        uint8_t wire[dev::CapInfoWire::size] = {};
        control(rawcam::getCapInfo, nullptr, 0, wire, dev::CapInfoWire::size);
        std::lock_guard lock(capLock);
        fromWire(dev::CapInfoWire::decode(wire), capInfo);
        opened = true;
    }
    if (!opened) *outHandle = nullptr;
    return opened ? XQ_OK : XQ_ERR_NO_CAMERA;
}

void CameraDevice::sendCapInfoLocked() {
    if (monochrome) capInfo.gainGreen = capInfo.gainBlue = capInfo.gainRed;
    if (exposureStep >= 0 && exposureStep < kExposureSteps) capInfo.exposure = exposureTable[exposureStep];
    frameBytes = capInfo.height * capInfo.width;
    uint8_t wire[dev::CapInfoWire::size];
    toWire(capInfo).encode(wire);
    control(rawcam::setCapInfo, wire, dev::CapInfoWire::size, nullptr, 0);
}

int CameraDevice::applyCapInfo(const CapInfo &info) {
    if (!fitsLargestFrame(info)) return XQ_ERR_FRAME_SIZE;
    bool restart;
    {
        std::lock_guard lock(capLock);
        restart = viewRunning && (info.height != capInfo.height || info.width != capInfo.width);
    }
    if (restart) stopStreaming();
    {
        std::lock_guard lock(capLock);
        capInfo.gainRed = info.gainRed;
        capInfo.gainGreen = info.gainGreen;
        capInfo.gainBlue = info.gainBlue;
        capInfo.modeFlags = info.modeFlags;
        std::memcpy(capInfo.deviceBytes, info.deviceBytes, sizeof capInfo.deviceBytes);
        exposureStep = info.exposure;
        capInfo.columnOffset = info.columnOffset;
        capInfo.rowOffset = info.rowOffset;
        // A new size while streaming keeps the buffer pointer the streaming set-up had.
        if (!restart) capInfo.frameBuffer = info.frameBuffer;
        capInfo.height = info.height;
        capInfo.width = info.width;
        sendCapInfoLocked();
        capInfo.exposure = info.exposure;
    }
    if (restart) {
        int w, h;
        pictureSize(w, h);
        prepareDrawing(w, h, bitsPerPixel, previewWindow);
        startStreaming(deviceHandle);
    }
    return XQ_OK;
}

CapInfo CameraDevice::capInfoForCaller() {
    std::lock_guard lock(capLock);
    CapInfo copy = capInfo;
    copy.exposure = exposureStep;
    return copy;
}

void CameraDevice::startStreaming(HANDLE handle) {
    frameRate = 0.0f;
    stopEvent->reset();
    dev::deviceIoControl(handle, rawcam::startStreaming, nullptr, 0, nullptr, 0, nullptr);
    streamThread = std::thread([this] { streamLoop(); });
}

void CameraDevice::stopStreaming() {
    // Recording ends with the stream; the recording object is handed frames no more.
    recording = recordingActive = 0;
    if (stopEvent) stopEvent->set();
    // Joined rather than abandoned: the thread uses this object's buffers until it returns.
    if (streamThread.joinable()) streamThread.join();
    control(rawcam::stopStreaming, nullptr, 0, nullptr, 0);
    stopRecording();
}

void CameraDevice::release() {
    if (deviceHandle) stopStreaming();
    stopCapInfoSender();
    viewRunning = 0;
    if (deviceHandle) dev::closeHandle(deviceHandle);
    deviceHandle = nullptr;
    if (drawDc) zel_release_dc(previewWindow, drawDc);
    drawDc = nullptr;
    previewPicture.reset();
    stillPicture.reset();
    stillRotated.reset();
    streamRaw.reset();
    streamRotated.reset();
}

bool CameraDevice::onStreamingThread() { return tStreamingThread; }

void CameraDevice::streamLoop() {
    tStreamingThread = true;
    uint32_t t0 = tickCount();
    int frames = 0;
    std::mutex &frameLock = DeviceRegistry::instance().frameLock();
    // Each turn waits 5 ms on the stop event, which also paces the loop.
    while (!stopEvent->wait(kPollMs)) {
        int width, height, bytes;
        {
            std::lock_guard lock(capLock);
            width = capInfo.width;
            height = capInfo.height;
            bytes = frameBytes;
        }
        // A still grab on the caller's thread takes the next frame: reading here as well
        // would race it for every frame, and a grab that lost 30 reads in a row (two frames
        // of the largest window) would fail on a working camera.
        if (stillGrabs > 0) continue;
        uint32_t got = 0;
        dev::readFile(deviceHandle, streamRaw.get(), uint32_t(std::max(bytes, 0)), &got);
        if (got == 0) {
            if (stopEvent->wait(kPollMs)) break;
            continue;
        }
        {
            std::lock_guard lock(frameLock);
            processFrame(streamRaw.get(), width, height);
        }
        ++frames;
        const uint32_t now = tickCount();
        const uint32_t elapsed = now - t0;  // wraps with the tick count
        if (elapsed > 1000) {
            frameRate = float(frames) * 1000.0f / float(elapsed);
            t0 = now;
            frames = 0;
        }
    }
}

int CameraDevice::grabFrame(HANDLE handle, CapInfo *info, bool convert) { return grab(handle, info, convert, nullptr); }

int CameraDevice::grabFrameJvr(HANDLE handle, CapInfo *info, StillModes modes) {
    return grab(handle, info, true, &modes);
}

int CameraDevice::grab(HANDLE handle, CapInfo *info, bool convert, const StillModes *modes) {
    if (!handle) return XQ_ERR_HANDLE;
    if (!info || !info->frameBuffer) return XQ_ERR_NO_BUFFER;
    if (!fitsLargestFrame(*info)) return XQ_ERR_FRAME_SIZE;
    const bool running = viewRunning;
    int width, height, bytes;
    {
        std::lock_guard lock(capLock);
        if (!running) {
            capInfo = *info;
            sendCapInfoLocked();
        }
        width = capInfo.width;
        height = capInfo.height;
        bytes = frameBytes;
    }
    // The frame is read into the caller's buffer, which holds its own record's size only.
    if (int64_t(info->height) * info->width < bytes) return XQ_ERR_FRAME_SIZE;
    if (!running) {
        int w, h;
        pictureSize(w, h);
        prepareDrawing(w, h, 24, previewWindow);
        dev::deviceIoControl(handle, rawcam::startStreaming, nullptr, 0, nullptr, 0, nullptr);
    }

    {
        ++stillGrabs;
        struct Done {
            std::atomic<int32_t> &grabs;
            ~Done() { --grabs; }
        } done{stillGrabs};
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

    badPixelStep(info->frameBuffer, width, height);
    const int flip = modes ? modes->flipMode : flipMode.load();
    uint8_t *mosaic = info->frameBuffer;
    if (flip == 4 || flip == 5) {
        rotateMosaic(&width, &height, stillRotated.get(), info->frameBuffer, flip);
        mosaic = stillRotated.get();
    }
    stillWidth = width;
    stillHeight = height;
    if (convert) {
        if (modes && modes->colorMode != 1) converter().convertStill(width, height, stillPicture.get(), mosaic, contrast);
        else interpolateStill(width, height, stillPicture.get(), mosaic, contrast);
        smoothStill(width, height, stillPicture.get());
        shadingStep(stillPicture.get(), width, height);
    }
    return XQ_OK;
}

// ---------------------------------------------------------------- geometry and preview

void CameraDevice::pictureSize(int &width, int &height) {
    std::lock_guard lock(capLock);
    width = capInfo.width;
    height = capInfo.height;
    if (flipMode == 4 || flipMode == 5) std::swap(width, height);
}

void CameraDevice::prepareDrawing(int width, int height, int bits, HWND window) {
    bitmapInfo->setGeometry(width, height, bits);
    bitsPerPixel = bits;
    // A context of the window for drawing from the streaming thread; the one held before goes.
    if (drawDc) zel_release_dc(previewWindow, drawDc);
    previewWindow = window;
    drawDc = window ? zel_get_dc(window) : nullptr;
    if (drawDc) zel_set_bk_mode(drawDc, TRANSPARENT);
    // A new geometry starts white.
    const size_t limit = size_t(maxHeight + 2) * size_t(maxWidth) * 3;
    std::memset(previewPicture.get(), 0xFF, std::min<size_t>(bitmapInfo->header.sizeImage, limit));
}

int CameraDevice::startView(int x, int y, int width, int height, HWND window) {
    if (viewRunning) return XQ_OK;
    if (!deviceHandle || !window) return XQ_ERR_HANDLE;
    previewX = x;
    previewY = y;
    previewWidth = width;
    previewHeight = height;
    ownerWindow = window;
    int w, h;
    pictureSize(w, h);
    prepareDrawing(w, h, bitsPerPixel, window);
    startStreaming(deviceHandle);
    viewRunning = 1;
    return XQ_OK;
}

void CameraDevice::stopView() {
    viewRunning = 0;
    stopStreaming();
}

void CameraDevice::setColorMode(int mode) {
    const bool running = viewRunning;
    if (running) stopStreaming();
    colorMode = mode;
    if (mode == 3 || mode == 4) bitsPerPixel = 8;
    else if (mode >= 0 && mode <= 2) bitsPerPixel = 24;
    if (running) {
        int w, h;
        pictureSize(w, h);
        prepareDrawing(w, h, bitsPerPixel, previewWindow);
        startStreaming(deviceHandle);
    }
}

void CameraDevice::setFlipMode(int mode) {
    const bool running = viewRunning;
    if (running) stopStreaming();
    flipMode = mode;
    setSnapRect({1, 1, 1, 1});
    showSnapRect = 0;
    if (running) {
        int w, h;
        pictureSize(w, h);
        prepareDrawing(w, h, bitsPerPixel, previewWindow);
        startStreaming(deviceHandle);
    }
}

// ---------------------------------------------------------------- per-frame pipeline

void CameraDevice::processFrame(uint8_t *raw, int width, int height) {
    badPixelStep(raw, width, height);
    const int flip = flipMode;
    uint8_t *mosaic = raw;
    if (flip == 4 || flip == 5) {
        rotateMosaic(&width, &height, streamRotated.get(), raw, flip);
        mosaic = streamRotated.get();
    }
    convertFrame(width, height, previewPicture.get(), mosaic, contrast);
    if (awbOn) autoWhiteBalanceStep(width, height, previewPicture.get());
    shadingStep(previewPicture.get(), width, height);
    if (aeOn) autoExposureStep(width, height, mosaic);

    FrameCallback callback;
    void *context;
    {
        std::lock_guard lock(settingsLock);
        callback = frameCallback;
        context = frameCallbackContext;
    }
    if (callback) callback(previewPicture.get(), 0, context);
    if (showVideo) drawPreview(width, height);
    if (recording) recordFrame(width, height);
    else if (pageTriggerOn) pollButtonPage();
    else if (triggerOn) pollButton();
}

void CameraDevice::rotateMosaic(int *width, int *height, uint8_t *destination, const uint8_t *source, int flip) {
    zel::camlib::rotateMosaic(*width, *height, destination, source, flip);
}

SharpPlanes CameraDevice::sharpPlanes() const {
    SharpPlanes planes;
    for (size_t i = 0; i < bytePlanes.size(); ++i) planes.bytes[i] = bytePlanes[i].get();
    for (size_t i = 0; i < wordPlanes.size(); ++i) planes.words[i] = wordPlanes[i].get();
    return planes;
}

void CameraDevice::convertFrame(int width, int height, uint8_t *picture, uint8_t *mosaic, int c) {
    converter().convertFrame(width, height, picture, mosaic, c, colorMode, flipMode, sharpPlanes());
}

void CameraDevice::interpolateStill(int width, int height, uint8_t *picture, uint8_t *mosaic, int c) {
    stillInterpolate(converter(), width, height, picture, mosaic, c, rangeWeightsInt.get());
}

void CameraDevice::smoothStill(int width, int height, uint8_t *picture) { stillSmooth(picture, width, height); }

// ---------------------------------------------------------------- settings

void CameraDevice::setFrameCallback(FrameCallback callback, void *context) {
    std::lock_guard lock(settingsLock);
    frameCallback = callback;
    frameCallbackContext = context;
}

void CameraDevice::setAutoExposure(int enable, AeDoneCallback callback, void *context) {
    {
        std::lock_guard lock(settingsLock);
        aeDone = callback;
        callbackContext = context;
    }
    if (enable) startCapInfoSender();
    aeOn = enable;
}

void CameraDevice::setAutoWhiteBalance(int enable, AwbDoneCallback callback, void *context) {
    {
        std::lock_guard lock(settingsLock);
        awbDone = callback;
        callbackContext = context;
    }
    awbOn = enable;
}

namespace {
Rect normalised(Rect r) {
    r.x1 = std::max(r.x1, 0);
    r.y1 = std::max(r.y1, 0);
    r.x2 = std::max(r.x2, 0);
    r.y2 = std::max(r.y2, 0);
    return {std::min(r.x1, r.x2), std::min(r.y1, r.y2), std::max(r.x1, r.x2), std::max(r.y1, r.y2)};
}
}  // namespace

void CameraDevice::setSnapRect(Rect r) {
    std::lock_guard lock(settingsLock);
    snapRect = normalised(r);
}

void CameraDevice::setPageRect(Rect r) {
    std::lock_guard lock(settingsLock);
    pageRect = normalised(r);
}

Rect CameraDevice::snapRectValue() {
    std::lock_guard lock(settingsLock);
    return snapRect;
}

Rect CameraDevice::pageRectValue() {
    std::lock_guard lock(settingsLock);
    return pageRect;
}

void CameraDevice::setTrigger(int enable, int jpeg, const char *prefix, int quality) {
    {
        std::lock_guard lock(settingsLock);
        triggerJpeg = jpeg;
        copyText(triggerPrefix.data(), triggerPrefix.size(), prefix);
        triggerQuality = quality;
    }
    triggerOn = enable;
}

void CameraDevice::setPageTrigger(int enable, int jpeg, const char *prefix, TriggerCallback callback, void *context,
                                  int quality) {
    {
        std::lock_guard lock(settingsLock);
        triggerJpeg = jpeg;
        copyText(triggerPrefix.data(), triggerPrefix.size(), prefix);
        pageTriggerCallback = callback;
        pageTriggerContext = context;
        triggerQuality = quality > 100 ? 100 : quality <= 0 ? 50 : quality;
    }
    pageTriggerOn = enable;
}

}  // namespace zel::camlib
