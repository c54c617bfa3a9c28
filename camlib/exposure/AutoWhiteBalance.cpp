#include "camlib/exposure/AutoWhiteBalance.h"

#include <mutex>

#include "camlib/exposure/ExposureTarget.h"

namespace zel::camlib {

namespace {
constexpr int kRedBias = -5, kBlueBias = 28;
constexpr int kSettled = 2, kNotStarted = 3;
constexpr int kGainLow = 2, kGainHigh = 62;
constexpr int kLumaLow = 150, kLumaHigh = 240;
}  // namespace

AutoWhiteBalance::Averages AutoWhiteBalance::measure(const uint8_t *picture, int width, int height) {
    int x0 = 0, y0 = 0, w = width, h = height;
    if (width > 640 && height > 480) x0 = width / 2 - 320, y0 = height / 2 - 240, w = 640, h = 480;
    const int64_t n = int64_t(w) * h;
    if (n <= 0) return {0, 0, 0};
    int64_t sb = 0, sg = 0, sr = 0;
    for (int y = y0; y < y0 + h; ++y) {
        const uint8_t *p = picture + (size_t(y) * width + x0) * 3;
        uint32_t b = 0, g = 0, r = 0;
        for (int x = 0; x < w; ++x, p += 3) {
            b += p[0];
            g += p[1];
            r += p[2];
        }
        sb += b;
        sg += g;
        sr += r;
    }
    return {int(sg / n), int((sr + kRedBias * n) / n), int((sb + kBlueBias * n) / n)};
}

void AutoWhiteBalance::drawMark(uint8_t *picture, int width, int height) {
    // Display rows 50..99 from the top of a bottom-up picture.
    for (int row = 50; row <= 99 && row < height; ++row) {
        uint8_t *line = picture + size_t(height - 1 - row) * width * 3;
        for (int x = width - 100; x <= width - 51; ++x)
            if (x >= 0)
                for (int k = 0; k < 3; ++k) line[3 * x + k] = uint8_t(line[3 * x + k] + 100);
    }
}

void AutoWhiteBalance::step(ExposureTarget &camera, int width, int height, uint8_t *picture) {
    State &s = state_;
    std::atomic<int32_t> &parametersChanged = camera.parametersChanged();
    device::CaptureRecord &record = camera.captureRecord();
    if (camera.monochrome()) {
        s.awbOn = 0;
        return;
    }
    if (camera.bitsPerPixel() == 24) {
        parametersChanged = 1;
        if (--s.awbCountdown == 0) {
            s.awbCountdown = 2;
            const Averages a = measure(picture, width, height);
            if (camera.showAutoMark()) drawMark(picture, width, height);
            std::unique_lock lock(record.capLock);
            CapInfo &rec = record.capInfo;
            if (s.awbExposureState == kSettled && s.awbRedState == kSettled && s.awbBlueState == kSettled) {
                s.awbExposureState = s.awbRedState = s.awbBlueState = kNotStarted;
                s.redDown = s.redUp = s.blueDown = s.blueUp = 256;
                const uintptr_t packed = uintptr_t(rec.gainRed) | uintptr_t(rec.gainGreen) << 8 |
                                         uintptr_t(rec.gainBlue) << 16 |
                                         uintptr_t(uint8_t(rec.exposure / 8)) << 24;
                const uintptr_t stepReached = uintptr_t(record.exposureStep);
                lock.unlock();
                // Stopped by hand meanwhile: the caller gets no callback.
                if (s.awbOn.exchange(0)) camera.whiteBalanceDone(packed, stepReached);
                lock.lock();
            } else if (s.awbExposureState != kSettled) {
                const int y = (601 * a.green + 306 * a.red + 117 * a.blue) >> 10;
                int &state = s.awbExposureState;
                if (y < kLumaLow) {
                    if (state == 1) state = kSettled;
                    else if (record.exposureStep < device::CaptureRecord::kExposureSteps)
                        ++record.exposureStep, state = 0;
                    else state = kSettled;
                } else if (y > kLumaHigh) {
                    if (state == 0) state = kSettled;
                    else if (record.exposureStep > 0) --record.exposureStep, state = 1;
                    else record.exposureStep = 0, state = kSettled;
                } else {
                    state = kSettled;
                }
            } else {
                if (s.awbRedState != kSettled) {
                    int &state = s.awbRedState;
                    if (a.red > a.green && state != 1 && rec.gainRed >= kGainLow) {
                        s.redDown = a.red - a.green;
                        --rec.gainRed;
                        state = 0;
                    } else if (a.red < a.green && state != 0 && rec.gainRed < kGainHigh) {
                        s.redUp = a.green - a.red;
                        ++rec.gainRed;
                        state = 1;
                    } else {
                        state = kSettled;
                        if (a.green - a.red > s.redDown) ++rec.gainRed;
                        if (a.red - a.green > s.redUp) --rec.gainRed;
                    }
                }
                if (s.awbBlueState != kSettled) {
                    int &state = s.awbBlueState;
                    if (a.blue < a.green && state != 0 && rec.gainBlue < kGainHigh) {
                        s.blueUp = a.green - a.blue;
                        ++rec.gainBlue;
                        state = 1;
                    } else if (a.blue > a.green && state != 1 && rec.gainBlue >= kGainLow) {
                        s.blueDown = a.blue - a.green;
                        --rec.gainBlue;
                        state = 0;
                    } else {
                        state = kSettled;
                        if (a.blue - a.green > s.blueUp) --rec.gainBlue;
                        if (a.green - a.blue > s.blueDown) ++rec.gainBlue;
                    }
                }
            }
        }
    }
    if (parametersChanged) {
        std::lock_guard lock(record.capLock);
        camera.sendCapInfoLocked();
    }
}

}  // namespace zel::camlib
