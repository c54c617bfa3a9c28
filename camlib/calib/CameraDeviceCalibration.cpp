// The device object's calibration and automatic-control steps of the per-frame pipeline:
// thin links between the device's state and the algorithms in camlib/calib and
// camlib/exposure.
#include "camlib/CameraDevice.h"
#include "camlib/calib/CalibrationFiles.h"
#include "camlib/calib/ShadingTable.h"
#include "camlib/exposure/AutoExposure.h"
#include "camlib/exposure/AutoWhiteBalance.h"

namespace zel::camlib {

void CameraDevice::loadCalibrationFiles() {
    badPixelCount = CalibrationFiles::loadBadPixels(badPixels.data(), kBadPixelEntries);
    shadingTable.fill(ShadingTable::kUnitGain);
    CalibrationFiles::loadShading(shadingTable.data(), shadingTable.size());
}

void CameraDevice::badPixelStep(uint8_t *mosaic, int width, int height) {
    if (!calibrationArmed) {
        if (badPixelCount <= 0 || awbOn) return;
        SensorWindow window;
        {
            std::lock_guard lock(capLock);
            window.columnOffset = capInfo.columnOffset;
            window.rowOffset = capInfo.rowOffset;
            window.subsampled = (capInfo.modeFlags & 1) && maxWidth / 2 >= width && maxWidth / 2 >= height;
        }
        BadPixelTable::correct(mosaic, width, height, window, badPixels.data(), badPixelCount);
        return;
    }

    // Eight frames: the largest window at the calibration exposure on the first, detection
    // on the sixth, the caller's settings back on the eighth.
    const int countdown = --calibrationCountdown;
    if (countdown == 8) {
        std::lock_guard lock(capLock);
        calibrationSaved = {capInfo.exposure,     exposureStep,        capInfo.width,
                            capInfo.height,       capInfo.columnOffset, capInfo.rowOffset};
        capInfo.exposure = calibrationExposure;
        // Out of the table, so that the calibration exposure is sent as it stands rather
        // than replaced by the exposure step's value.
        exposureStep = -1;
        capInfo.width = maxWidth;
        capInfo.height = maxHeight;
        capInfo.columnOffset = capInfo.rowOffset = 0;
        sendCapInfoLocked();
    } else if (countdown == 3) {
        awbOn = 0;
        SensorWindow window;
        {
            std::lock_guard lock(capLock);
            window.columnOffset = capInfo.columnOffset;
            window.rowOffset = capInfo.rowOffset;
        }
        badPixelCount = BadPixelTable::detect(mosaic, width, height, window, badPixels.data(), kBadPixelEntries);
        // Tables of small windows miss most of the sensor: kept in memory only.
        if (width >= maxWidth * 8 / 10 && height >= maxHeight * 8 / 10)
            CalibrationFiles::saveBadPixels(badPixels.data(), badPixelCount);
    } else if (countdown <= 1) {
        calibrationArmed = 0;
        std::lock_guard lock(capLock);
        capInfo.exposure = calibrationSaved.exposure;
        exposureStep = calibrationSaved.exposureStep;
        capInfo.width = calibrationSaved.width;
        capInfo.height = calibrationSaved.height;
        capInfo.columnOffset = calibrationSaved.columnOffset;
        capInfo.rowOffset = calibrationSaved.rowOffset;
        calibrationCountdown = 9;
        sendCapInfoLocked();
    }
}

void CameraDevice::shadingStep(uint8_t *picture, int width, int height) {
    if (awbOn) return;
    if (shadingRequest) {
        // The file is written only when a table was measured; a failed write keeps the
        // measured table in memory.
        if (ShadingTable::measure(picture, width, height, shadingTable.data()))
            CalibrationFiles::saveShading(shadingTable.data(), shadingTable.size());
        shadingRequest = 0;
    }
    ShadingTable::apply(picture, width, height, shadingTable.data());
}

void CameraDevice::autoExposureStep(int width, int height, const uint8_t *mosaic) {
    AutoExposure::step(*this, width, height, mosaic);
}

void CameraDevice::autoWhiteBalanceStep(int width, int height, uint8_t *picture) {
    AutoWhiteBalance::step(*this, width, height, picture);
}

void CameraDevice::sendCapInfoSoon() {
    if (aeSender.joinable()) {
        aeSendEvent.set();
        return;
    }
    std::lock_guard lock(capLock);
    sendCapInfoLocked();
}

void CameraDevice::startCapInfoSender() {
    if (aeSender.joinable()) return;
    aeSenderStop = false;
    aeSender = std::thread([this] {
        for (;;) {
            aeSendEvent.wait(-1);
            if (aeSenderStop) return;
            std::lock_guard lock(capLock);
            sendCapInfoLocked();
        }
    });
}

void CameraDevice::stopCapInfoSender() {
    if (!aeSender.joinable()) return;
    aeSenderStop = true;
    aeSendEvent.set();
    aeSender.join();
}

}  // namespace zel::camlib
