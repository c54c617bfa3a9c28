// The device object's automatic exposure and white balance: the caller's starts and settings,
// the steps of the per-frame pipeline, and the narrow view of the camera the two searches
// work on (its record, the record's sending and the caller's completion callbacks).
#include "camlib/CameraDevice.h"

namespace zel::camlib {

void CameraDevice::setAutoExposure(int enable, AeDoneCallback callback, void *context) {
    {
        std::lock_guard lock(settingsLock);
        autoControl_.aeDone = callback;
        autoControl_.callbackContext = context;
    }
    if (enable) startCapInfoSender();
    exposure_.enable(enable);
}

void CameraDevice::setAeLevel(int level) { exposure_.setLevel(level); }

void CameraDevice::setAutoWhiteBalance(int enable, AwbDoneCallback callback, void *context) {
    {
        std::lock_guard lock(settingsLock);
        autoControl_.awbDone = callback;
        autoControl_.callbackContext = context;
    }
    whiteBalance_.enable(enable);
}

void CameraDevice::setShowAutoMark(int on) { autoControl_.showAutoMark = on; }

void CameraDevice::autoExposureStep(int width, int height, const uint8_t *mosaic) {
    exposure_.step(*this, width, height, mosaic);
}

void CameraDevice::autoWhiteBalanceStep(int width, int height, uint8_t *picture) {
    whiteBalance_.step(*this, width, height, picture);
}

void CameraDevice::exposureDone(uintptr_t stepReached) {
    AeDoneCallback done;
    void *context;
    {
        std::lock_guard lock(settingsLock);
        done = autoControl_.aeDone;
        context = autoControl_.callbackContext;
    }
    if (done) done(stepReached, 0, context);
}

void CameraDevice::whiteBalanceDone(uintptr_t packedGains, uintptr_t stepReached) {
    AwbDoneCallback done;
    void *context;
    {
        std::lock_guard lock(settingsLock);
        done = autoControl_.awbDone;
        context = autoControl_.callbackContext;
    }
    if (done) done(packedGains, stepReached, context);
}

void CameraDevice::sendCapInfoSoon() {
    if (sender_.running()) {
        sender_.request();
        return;
    }
    std::lock_guard lock(record_.capLock);
    sendCapInfoLocked();
}

void CameraDevice::startCapInfoSender() {
    sender_.start([this] {
        std::lock_guard lock(record_.capLock);
        sendCapInfoLocked();
    });
}

void CameraDevice::stopCapInfoSender() { sender_.stop(); }

}  // namespace zel::camlib
