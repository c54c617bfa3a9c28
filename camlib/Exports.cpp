// The exported XQ_* functions: each looks its device handle up in the registry and forwards
// to the camera's device object. Nothing throws across this boundary.
#include <cstring>

#include "XQCamAPI.h"
#include "camlib/CameraDevice.h"
#include "camlib/DeviceRegistry.h"
#include "camlib/output/BmpWriter.h"
#include "camlib/output/JpegWriter.h"
#include "camlib/output/StillOutput.h"
#include "platform/devices/RawCameraRequests.h"

#ifndef XQ_SERIAL_WRITE_KEY
#error "XQ_SERIAL_WRITE_KEY is a build setting of the library"
#endif

using zel::camlib::CameraDevice;
using zel::camlib::DeviceRegistry;
using zel::camlib::StillModes;

namespace {

// Callers treat a null result as an unknown handle and answer XQ_ERR_HANDLE.
CameraDevice *lookup(HANDLE handle) { return DeviceRegistry::instance().find(handle); }

// Calls that start or stop a stream are refused from callbacks, which run on a streaming
// thread under the frame lock: the stop would wait for that thread or for that lock.
CameraDevice *lookupForStreamChange(HANDLE handle) {
    // A refusal comes back as null, so callers return XQ_ERR_HANDLE, the same code an unknown
    // handle gives.
    return CameraDevice::onStreamingThread() ? nullptr : lookup(handle);
}

// Converting grabs of the still calls fold every grab failure into 1.
int grabConverted(CameraDevice *d, HANDLE h, CapInfo *info) {
    // The true flag is what every still call passes. XQ_GetRawFrame passes false and does not read
    // the still picture afterwards.
    return d->grabFrame(h, info, true) == XQ_OK ? XQ_OK : XQ_ERR_HANDLE;
}
// Colour and flip come from this call as StillModes; failures are folded to XQ_ERR_HANDLE just as
// in grabConverted.
int grabJvr(CameraDevice *d, HANDLE h, CapInfo *info, int colorMode, int flipMode) {
    return d->grabFrameJvr(h, info, StillModes{colorMode, flipMode}) == XQ_OK ? XQ_OK : XQ_ERR_HANDLE;
}

// Copies the still picture of the last grab; rows bottom-up as stored or reversed.
void copyStill(CameraDevice *d, BYTE *dst, bool reverseRows) {
    // A null destination copies nothing; the caller still returns the grab's code.
    if (!dst) return;
    const zel::camlib::StillPicture still = d->still();
    // Rows are width * 3 bytes with no padding, so a 640-wide picture has 1920-byte rows.
    const size_t row = size_t(still.width) * 3;
    if (!reverseRows) {
        // One copy of row * height bytes; the caller's buffer must hold all of them.
        std::memcpy(dst, still.picture, row * size_t(still.height));
        return;
    }
    // Destination row y takes source row height-1-y; with height 480, row 0 comes from row 479.
    for (int y = 0; y < still.height; ++y)
        std::memcpy(dst + size_t(y) * row, still.picture + size_t(still.height - 1 - y) * row, row);
}

}  // namespace

extern "C" {

// ---------------------------------------------------------------- session and registry

XQ_API int XQ_Initialize(const char *, int *deviceIndex, CapInfo *capInfo, HANDLE *outHandle) {
    // Clearing the handle means XQ_GetDeviceHandle then passes null to XQ_Uninitialize.
    if (CameraDevice::onStreamingThread()) {
        if (outHandle) *outHandle = nullptr;
        return XQ_ERR_HANDLE;
    }
    return DeviceRegistry::instance().initialize(deviceIndex, capInfo, outHandle);
}

XQ_API int XQ_Uninitialize(HANDLE device) {
    if (CameraDevice::onStreamingThread()) return XQ_ERR_HANDLE;
    return DeviceRegistry::instance().uninitialize(device);
}

XQ_API HANDLE XQ_GetDeviceHandle(const char *appName, int *deviceIndex, CapInfo *capInfo) {
    // Starts null, so a failure that leaves it unset hands null to XQ_Uninitialize.
    HANDLE handle = nullptr;
    if (XQ_Initialize(appName, deviceIndex, capInfo, &handle) == XQ_OK) return handle;
    // Whatever handle the failed call left behind is given to XQ_Uninitialize before null is
    // returned.
    XQ_Uninitialize(handle);
    return nullptr;
}

// The handle is not used, and the call always returns XQ_OK.
XQ_API int XQ_GetTotalDeviceNum(HANDLE, int *count) {
    if (count) *count = DeviceRegistry::instance().totalDeviceNumber();
    return XQ_OK;
}

XQ_API int XQ_GetDeviceID(HANDLE device, uint16_t *id) {
    // The lookup only checks the handle. The id is the registry's last found index plus one, read
    // right after it, so index 0 gives id 1.
    if (!lookup(device)) return XQ_ERR_HANDLE;
    if (id) *id = uint16_t(DeviceRegistry::instance().lastFoundIndex() + 1);
    return XQ_OK;
}

XQ_API int XQ_GetDeviceType(HANDLE device, int *type) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    if (type) *type = d->deviceType();
    return XQ_OK;
}

XQ_API int XQ_GetFriendlyName(HANDLE device, char *name) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    // Copies exactly friendlyName().size() bytes and appends nothing, so the caller's buffer needs
    // at least that many.
    if (name) std::memcpy(name, d->friendlyName().data(), d->friendlyName().size());
    return XQ_OK;
}

// ---------------------------------------------------------------- preview and stream

XQ_API int XQ_StartView(HANDLE device, const char *, DWORD, int x, int y, int width, int height, HWND window, int) {
    // Name, style and the last int are ignored. Only position, size and window reach startView,
    // whose code is returned.
    CameraDevice *d = lookupForStreamChange(device);
    if (!d) return XQ_ERR_HANDLE;
    return d->startView(x, y, width, height, window);
}

XQ_API int XQ_StopView(HANDLE device) {
    CameraDevice *d = lookupForStreamChange(device);
    if (!d) return XQ_ERR_HANDLE;
    // Any known handle gets XQ_OK; stopView gives no code back.
    d->stopView();
    return XQ_OK;
}

XQ_API int XQ_SetShowVideo(HANDLE device, int on) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    d->setShowVideo(on);
    return XQ_OK;
}

XQ_API int XQ_SetScrollOffset(HANDLE device, int x, int y) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    d->setScrollOffset(x, y);
    return XQ_OK;
}

XQ_API int XQ_SetVideoSize(HANDLE device, int width, int height) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    d->setVideoSize(width, height);
    return XQ_OK;
}

XQ_API int XQ_SetFrameCallBack(HANDLE device, FrameCallback callback, void *context) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    // Uses the plain lookup, so this call also works from inside a callback.
    d->setFrameCallback(callback, context);
    return XQ_OK;
}

XQ_API int XQ_GetFrameRate(HANDLE device, float *fps) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    if (fps) *fps = d->frameRate();
    return XQ_OK;
}

// ---------------------------------------------------------------- capture parameters

XQ_API int XQ_SetCapInfo(HANDLE device, const CapInfo *capInfo) {
    CameraDevice *d = lookupForStreamChange(device);
    if (!d) return XQ_ERR_HANDLE;
    // The handle is checked first, so an unknown handle wins over a null record.
    return capInfo ? d->applyCapInfo(*capInfo) : XQ_ERR_NO_BUFFER;
}

XQ_API int XQ_GetCapInfo(HANDLE device, CapInfo *capInfo) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    if (capInfo) *capInfo = d->capInfoForCaller();
    return XQ_OK;
}

XQ_API int XQ_SetParamColor(HANDLE device, int colorMode) {
    CameraDevice *d = lookupForStreamChange(device);
    if (!d) return XQ_ERR_HANDLE;
    // Colour and flip changes go through the stream lookup and are refused from callbacks.
    d->setColorMode(colorMode);
    return XQ_OK;
}

XQ_API int XQ_SetParamFlip(HANDLE device, int flipMode) {
    CameraDevice *d = lookupForStreamChange(device);
    if (!d) return XQ_ERR_HANDLE;
    d->setFlipMode(flipMode);
    return XQ_OK;
}

XQ_API int XQ_SetContrastValue(HANDLE device, int contrast) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    d->setContrast(contrast);
    return XQ_OK;
}

XQ_API int XQ_GetContrastValue(HANDLE device, int *contrast) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    if (contrast) *contrast = d->contrast();
    return XQ_OK;
}

XQ_API int XQ_SetClearView(HANDLE device, int on) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    d->setClearView(on);
    return XQ_OK;
}

XQ_API int XQ_GetClearViewState(HANDLE device, int *on) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    if (on) *on = d->clearView();
    return XQ_OK;
}

XQ_API int XQ_SetAELevel(HANDLE device, int level) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    d->setAeLevel(level);
    return XQ_OK;
}

// The second int is ignored; the callback and context go to the device together.
XQ_API int XQ_SetDoAE(HANDLE device, int enable, int, AeDoneCallback callback, void *context) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    d->setAutoExposure(enable, callback, context);
    return XQ_OK;
}

XQ_API int XQ_SetDoAWB(HANDLE device, int enable, int, AwbDoneCallback callback, void *context) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    d->setAutoWhiteBalance(enable, callback, context);
    return XQ_OK;
}

XQ_API int XQ_SetShowAutoMark(HANDLE device, int on) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    d->setShowAutoMark(on);
    return XQ_OK;
}

XQ_API int XQ_ResetLightAvgTable(HANDLE device) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    // Only a request is set here; the table is measured in the frame pipeline on a later frame
    // that is not under white balance.
    d->requestShadingMeasurement();
    return XQ_OK;
}

XQ_API int XQ_PixelCalibration(HANDLE device) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    // Arms the eight-frame calibration sequence and empties the current bad-pixel table at once.
    d->armPixelCalibration();
    return XQ_OK;
}

// ---------------------------------------------------------------- still pictures

XQ_API int XQ_GetRawFrame(HANDLE device, CapInfo *info) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    // The raw grab passes false, and its code comes back unfolded, unlike the converted still
    // calls.
    return d->grabFrame(device, info, false);
}

XQ_API int XQ_GetRawFrameToBmp(HANDLE device, CapInfo *info, const char *path) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    const int code = grabConverted(d, device, info);
    // The raw frame as read, unturned: the record's own width and height.
    if (code != XQ_OK) return code;
    // A file that could not be written whole is a failed still call; any old file stays.
    return zel::camlib::writeBmp(info->frameBuffer, path, info->width, info->height, 8) ? XQ_OK : XQ_ERR_HANDLE;
}

XQ_API int XQ_GetRgbFrame(HANDLE device, CapInfo *info, BYTE *dst, int reverseRows) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    const int code = grabConverted(d, device, info);
    // The picture is copied only after a successful grab.
    if (code == XQ_OK) copyStill(d, dst, reverseRows != 0);
    return code;
}

XQ_API int XQ_GetRgbFrameToBmp(HANDLE device, CapInfo *info, BYTE *dst, const char *path, int copy) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    const int code = grabConverted(d, device, info);
    if (code != XQ_OK) return code;
    const zel::camlib::StillPicture still = d->still();
    const bool written = zel::camlib::writeBmp(still.picture, path, still.width, still.height, 24);
    // The caller's buffer is filled even when the BMP write failed, but the call then returns
    // XQ_ERR_HANDLE.
    if (copy) copyStill(d, dst, false);
    return written ? code : XQ_ERR_HANDLE;
}

XQ_API int XQ_GetRgbFrameToJpeg(HANDLE device, CapInfo *info, void *, const char *path, int quality) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    const int code = grabConverted(d, device, info);
    if (code != XQ_OK) return code;
    const zel::camlib::StillPicture still = d->still();
    // Quality goes through exportQuality before the write; a failed write returns XQ_ERR_HANDLE.
    return zel::camlib::writeJpeg(path, still.picture, still.width, still.height, 24,
                                  zel::camlib::exportQuality(quality))
               ? XQ_OK
               : XQ_ERR_HANDLE;
}

XQ_API int XQ_GetRgbFrameJVR(HANDLE device, CapInfo *info, BYTE *dst, int colorMode, int flipMode) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    const int code = grabJvr(d, device, info, colorMode, flipMode);
    // The caller's record gives the size of its buffer; the grab made sure it fits the
    // largest frame, which the still picture has room for.
    if (code == XQ_OK && dst) std::memcpy(dst, d->still().picture, size_t(info->height) * size_t(info->width) * 3);
    return code;
}

XQ_API int XQ_GetRgbFrameToJpegJVR(HANDLE device, CapInfo *info, void *, const char *path, int quality, int colorMode,
                                   int flipMode) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    // Grab and write are left wholly to stillToJpegJvr, whose code is returned as is.
    return zel::camlib::stillToJpegJvr(*d, device, info, path, quality, colorMode, flipMode);
}

XQ_API int XQ_SetSnapRect(HANDLE device, int x1, int y1, int x2, int y2) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    // The corners are passed in the caller's order: x1, y1, then x2, y2.
    d->setSnapRect({x1, y1, x2, y2});
    return XQ_OK;
}

XQ_API int XQ_SetShowSnapRect(HANDLE device, int on) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    d->setShowSnapRect(on);
    return XQ_OK;
}

XQ_API int XQ_GetRGBRectToJpeg(HANDLE device, CapInfo *info, void *, const char *path, int quality, int colorMode,
                               int) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    // The last int is ignored here, while the page variant passes its flip mode on.
    return zel::camlib::snapToJpeg(*d, device, info, path, quality, colorMode);
}

XQ_API int XQ_SetPageRect(HANDLE device, int x1, int y1, int x2, int y2) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    d->setPageRect({x1, y1, x2, y2});
    return XQ_OK;
}

XQ_API int XQ_SetShowPageRect(HANDLE device, int on) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    d->setShowPageRect(on);
    return XQ_OK;
}

XQ_API int XQ_GetRGBPageToJpeg(HANDLE device, CapInfo *info, void *, const char *path, int quality, int colorMode,
                               int flipMode) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    return zel::camlib::pageToFile(*d, device, info, path, quality, colorMode, flipMode);
}

XQ_API int XQ_GetTrigger(HANDLE device, int enable, int jpeg, const char *prefix, int quality) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    // Only stores the trigger settings; nothing is read back to the caller.
    d->setTrigger(enable, jpeg, prefix, quality);
    return XQ_OK;
}

XQ_API int XQ_SetTriggerJVR(HANDLE device, int enable, int jpeg, const char *prefix, TriggerCallback callback,
                            void *context, int quality) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    d->setPageTrigger(enable, jpeg, prefix, callback, context, quality);
    return XQ_OK;
}

XQ_API int XQ_SetTriggerIdxJVR(HANDLE device, int pageIndex) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    d->setPageIndex(pageIndex);
    return XQ_OK;
}

// ---------------------------------------------------------------- video

XQ_API int XQ_CaptureToAvi(HANDLE device, int start, const char *path) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    // A nonzero start begins recording to path. Zero stops it and leaves path unused. Either way
    // the call returns XQ_OK.
    if (start) d->startRecording(path);
    else d->stopRecording();
    return XQ_OK;
}

// ---------------------------------------------------------------- device input/output

XQ_API int XQ_SetIO(HANDLE device, int value) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    // Only the low eight bits are sent, so 0x1FF becomes 0xFF.
    const BYTE low = BYTE(value & 0xFF);
    // The control call's result is not checked; the call returns XQ_OK.
    d->control(zel::dev::rawcam::setOutputPort, &low, 1, nullptr, 0);
    return XQ_OK;
}

XQ_API int XQ_GetIO(HANDLE device, BYTE *value) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    // One byte is written to value. A null pointer skips the driver call, yet still returns XQ_OK.
    if (value) d->control(zel::dev::rawcam::getInputPort, nullptr, 0, value, 1);
    return XQ_OK;
}

XQ_API int XQ_GetSerialNumber(HANDLE device, BYTE *serial) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    // serialBytes bytes are read into the caller's buffer, which must hold that many.
    if (serial) d->control(zel::dev::rawcam::readSerial, nullptr, 0, serial, zel::dev::rawcam::serialBytes);
    return XQ_OK;
}

XQ_API int XQ_SetSerialNumber(HANDLE device, const BYTE *serial, DWORD writeKey) {
    CameraDevice *d = lookup(device);
    if (!d) return XQ_ERR_HANDLE;
    // A null serial or a key that does not match the build setting writes nothing, and still
    // returns XQ_OK.
    if (serial && writeKey == DWORD(XQ_SERIAL_WRITE_KEY))
        d->control(zel::dev::rawcam::writeSerial, serial, zel::dev::rawcam::serialBytes, nullptr, 0);
    return XQ_OK;
}

}  // extern "C"
