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
    if (camera.monochrome()) {
        state_.awbOn = 0;
        return;
    }
    std::atomic<int32_t> &parametersChanged = camera.parametersChanged();
    if (camera.bitsPerPixel() == 24) {
        parametersChanged = 1;
        if (--state_.awbCountdown == 0) {
            state_.awbCountdown = 2;
            const Averages a = measure(picture, width, height);
            if (camera.showAutoMark()) drawMark(picture, width, height);
            advance(camera, a);
        }
    }
    if (parametersChanged) {
        std::lock_guard lock(camera.captureRecord().capLock);
        camera.sendCapInfoLocked();
    }
}

namespace {
// The exposure phase: one step toward a brightness between kLumaLow and kLumaHigh, settled
// inside that range, at either end of the table, or when the direction would reverse.
void stepExposure(int luma, int32_t &step, int32_t &state) {
    if (luma < kLumaLow) {
        if (state == 1) state = kSettled;
        else if (step < device::CaptureRecord::kExposureSteps) ++step, state = 0;
        else state = kSettled;
    } else if (luma > kLumaHigh) {
        if (state == 0) state = kSettled;
        else if (step > 0) --step, state = 1;
        else step = 0, state = kSettled;
    } else {
        state = kSettled;
    }
}

// One unit of a colour gain toward the green average (state 0 stepping down, 1 up). When it
// would cross over, the channel settles on the better of its last two gains: the difference
// before the last step (down, up) against the one now.
void walkGain(int level, int green, uint8_t &gain, int32_t &state, int32_t &down, int32_t &up) {
    if (level > green && state != 1 && gain >= kGainLow) {
        down = level - green;
        --gain;
        state = 0;
    } else if (level < green && state != 0 && gain < kGainHigh) {
        up = green - level;
        ++gain;
        state = 1;
    } else {
        state = kSettled;
        if (green - level > down) ++gain;
        if (level - green > up) --gain;
    }
}
}  // namespace

void AutoWhiteBalance::advance(ExposureTarget &camera, const Averages &a) {
    State &s = state_;
    device::CaptureRecord &record = camera.captureRecord();
    std::unique_lock lock(record.capLock);
    CapInfo &rec = record.capInfo;
    if (s.awbExposureState != kSettled) {
        stepExposure((601 * a.green + 306 * a.red + 117 * a.blue) >> 10, record.exposureStep, s.awbExposureState);
        return;
    }
    if (s.awbRedState != kSettled || s.awbBlueState != kSettled) {
        if (s.awbRedState != kSettled) walkGain(a.red, a.green, rec.gainRed, s.awbRedState, s.redDown, s.redUp);
        if (s.awbBlueState != kSettled) walkGain(a.blue, a.green, rec.gainBlue, s.awbBlueState, s.blueDown, s.blueUp);
        return;
    }
    // All settled: ready for the next start, and the caller gets the gains and the step.
    s.awbExposureState = s.awbRedState = s.awbBlueState = kNotStarted;
    s.redDown = s.redUp = s.blueDown = s.blueUp = 256;
    const uintptr_t packed = uintptr_t(rec.gainRed) | uintptr_t(rec.gainGreen) << 8 | uintptr_t(rec.gainBlue) << 16 |
                             uintptr_t(uint8_t(rec.exposure / 8)) << 24;
    const uintptr_t stepReached = uintptr_t(record.exposureStep);
    lock.unlock();
    // Stopped by hand meanwhile: the caller gets no callback.
    if (s.awbOn.exchange(0)) camera.whiteBalanceDone(packed, stepReached);
}

}  // namespace zel::camlib
