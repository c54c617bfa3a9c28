// The device object's calibration: the requests of the caller and the steps of the per-frame
// pipeline, thin links between the device's calibration part and the algorithms in
// camlib/calib.
#include <algorithm>

#include "camlib/CameraDevice.h"
#include "camlib/calib/CalibrationFiles.h"
#include "camlib/calib/ShadingTable.h"

namespace zel::camlib {

void CameraDevice::loadCalibrationFiles() {
    calibration_.badPixelCount = CalibrationFiles::loadBadPixels(calibration_.badPixels.data(), kBadPixelEntries);
    auto &table = calibration_.shadingTable;
    // Entries the file does not reach keep the unit gain.
    const size_t loaded = CalibrationFiles::loadShading(table.data(), table.size());
    if (loaded > 0) std::fill(table.begin() + std::ptrdiff_t(loaded), table.end(), ShadingTable::kUnitGain);
    calibration_.shadingLoaded = loaded > 0;
}

void CameraDevice::armPixelCalibration() {
    calibration_.calibrationCountdown = 9;
    calibration_.badPixelCount = 0;
    calibration_.calibrationArmed = 1;
}

void CameraDevice::requestShadingMeasurement() { calibration_.shadingRequest = 1; }

void CameraDevice::badPixelStep(uint8_t *mosaic, int width, int height) {
    if (!calibration_.calibrationArmed) {
        if (calibration_.badPixelCount <= 0 || whiteBalance_.running()) return;
        SensorWindow window;
        {
            std::lock_guard lock(record_.capLock);
            window.columnOffset = record_.capInfo.columnOffset;
            window.rowOffset = record_.capInfo.rowOffset;
            window.subsampled =
                (record_.capInfo.modeFlags & 1) && limits_.maxWidth / 2 >= width && limits_.maxWidth / 2 >= height;
        }
        BadPixelTable::correct(mosaic, width, height, window, calibration_.badPixels.data(),
                               calibration_.badPixelCount);
        return;
    }

    // Eight frames: the largest window at the calibration exposure on the first, detection
    // on the sixth, the caller's settings back on the eighth.
    const int countdown = --calibration_.calibrationCountdown;
    if (countdown == 8) {
        std::lock_guard lock(record_.capLock);
        calibration_.calibrationSaved = {record_.capInfo.exposure,     record_.exposureStep,
                                         record_.capInfo.width,        record_.capInfo.height,
                                         record_.capInfo.columnOffset, record_.capInfo.rowOffset};
        record_.capInfo.exposure = limits_.calibrationExposure;
        // Out of the table, so that the calibration exposure is sent as it stands rather
        // than replaced by the exposure step's value.
        record_.exposureStep = -1;
        record_.capInfo.width = limits_.maxWidth;
        record_.capInfo.height = limits_.maxHeight;
        record_.capInfo.columnOffset = record_.capInfo.rowOffset = 0;
        sendCapInfoLocked();
    } else if (countdown == 3) {
        whiteBalance_.enable(0);
        SensorWindow window;
        {
            std::lock_guard lock(record_.capLock);
            window.columnOffset = record_.capInfo.columnOffset;
            window.rowOffset = record_.capInfo.rowOffset;
        }
        calibration_.badPixelCount =
            BadPixelTable::detect(mosaic, width, height, window, calibration_.badPixels.data(), kBadPixelEntries);
        // Tables of small windows miss most of the sensor: kept in memory only.
        if (width >= limits_.maxWidth * 8 / 10 && height >= limits_.maxHeight * 8 / 10)
            CalibrationFiles::saveBadPixels(calibration_.badPixels.data(), calibration_.badPixelCount);
    } else if (countdown <= 1) {
        calibration_.calibrationArmed = 0;
        std::lock_guard lock(record_.capLock);
        record_.capInfo.exposure = calibration_.calibrationSaved.exposure;
        record_.exposureStep = calibration_.calibrationSaved.exposureStep;
        record_.capInfo.width = calibration_.calibrationSaved.width;
        record_.capInfo.height = calibration_.calibrationSaved.height;
        record_.capInfo.columnOffset = calibration_.calibrationSaved.columnOffset;
        record_.capInfo.rowOffset = calibration_.calibrationSaved.rowOffset;
        calibration_.calibrationCountdown = 9;
        sendCapInfoLocked();
    }
}

void CameraDevice::shadingStep(uint8_t *picture, int width, int height) {
    // White balance measures the uncorrected picture; a requested table is measured on the
    // first frame after it, at the gains it settled on.
    if (whiteBalance_.running()) return;
    auto &table = calibration_.shadingTable;
    if (calibration_.shadingRequest) {
        // Entries the measurement does not reach have the unit gain. The file is written
        // only when a table was measured; a failed write keeps the measured table in memory.
        if (!calibration_.shadingLoaded && width >= ShadingTable::kMinMeasuredWidth)
            table.fill(ShadingTable::kUnitGain);
        if (ShadingTable::measure(picture, width, height, table.data())) {
            calibration_.shadingLoaded = true;
            CalibrationFiles::saveShading(table.data(), table.size());
        }
        calibration_.shadingRequest = 0;
    }
    if (calibration_.shadingLoaded) ShadingTable::apply(picture, width, height, table.data());
}

}  // namespace zel::camlib
