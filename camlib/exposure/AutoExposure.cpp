/*
 * Measures brightness on the raw mosaic and runs the one-shot exposure search. step takes the mean
 * luma of five windows and compares it with the current level's band. Under capLock it moves the
 * record's exposure step by one. setLevel and a finished search reset the shared State; completion
 * goes to the camera's exposureDone, and any change asks the camera to send the record.
 */
#include "camlib/exposure/AutoExposure.h"

#include <mutex>

#include "camlib/exposure/ExposureTarget.h"

namespace zel::camlib {

// Level 0 is the brightest band; levels other than 0, 1 and 2 get 100..150.
AutoExposure::Band AutoExposure::band(int level) {
    switch (level) {
    case 0: return {165, 195};
    case 1: return {120, 155};
    case 2: return {70, 110};
    default: return {100, 150};
    }
}

int AutoExposure::windowLuma(const uint8_t *m, int width, int height, int x0, int y0, int w, int h) {
    int xBegin = x0, xEnd = x0 + w, yBegin = y0, yEnd = y0 + h;
    // A window that does not end before the frame's edge spans the whole frame that way; for
    // example, height 100, y0 90 and h 20 give rows 0..100.
    if (!(y0 + h < height)) yBegin = 0, yEnd = height;
    if (!(x0 + w < width)) xBegin = 0, xEnd = width;
    // Whole cells only: a cell needs its second column and row inside the frame.
    if (xEnd > width - 1) xEnd = width - 1;
    if (yEnd > height - 1) yEnd = height - 1;
    int64_t red = 0, green = 0, blue = 0, cells = 0;
    for (int y = yBegin; y < yEnd; y += 2) {
        const uint8_t *top = m + size_t(y) * width;
        const uint8_t *bottom = top + width;
        uint32_t r = 0, g = 0, b = 0;
        // Each cell is read as red at the top left, two greens, and blue at the bottom right.
        for (int x = xBegin; x < xEnd; x += 2) {
            r += top[x];
            g += top[x + 1] + bottom[x];
            b += bottom[x + 1];
        }
        red += r;
        green += g;
        blue += b;
        // Number of cells per row; xBegin 0 and xEnd 9 give 5 (x = 0, 2, 4, 6, 8), matching the
        // loop.
        cells += xEnd > xBegin ? (xEnd - xBegin + 1) / 2 : 0;
    }
    if (cells == 0) return 0;
    // Green counts two sites per cell, hence the extra halving; the weights match greyStill.
    return int((306 * (red / cells) + 601 * ((green / cells) / 2) + 117 * (blue / cells)) >> 10);
}

int AutoExposure::sceneLuma(const uint8_t *m, int width, int height) {
    static constexpr int kCorners[5][2] = {{256, 192}, {1536, 192}, {256, 1152}, {1536, 1152}, {864, 648}};
    // Scaled to the frame so that every size measures the same parts of the picture; the
    // corners stay even so that each cell starts on a red site.
    const int w = 320 * width / kLayoutWidth, h = 240 * height / kLayoutHeight;
    int sum = 0;
    for (const auto &c : kCorners)
        sum += windowLuma(m, width, height, (c[0] * width / kLayoutWidth) & ~1, (c[1] * height / kLayoutHeight) & ~1, w,
                          h);
    return sum / 5;
}

void AutoExposure::setLevel(int level) {
    // A running search starts over toward the new band.
    if (state_.aeOn) {
        state_.aeRounds = 0;
        state_.aeDirection = 0;
    }
    state_.aeLevel = level;
}

void AutoExposure::step(ExposureTarget &camera, int width, int height, const uint8_t *mosaic) {
    State &s = state_;
    std::atomic<int32_t> &parametersChanged = camera.parametersChanged();
    // Cleared on each frame, so only a step that moves the exposure sets it.
    parametersChanged = 0;
    // The countdown runs 2, 1, so only every second frame is measured.
    if (--s.aeCountdown != 0) return;
    s.aeCountdown = 2;
    bool running = true;
    // The 31st measurement may still move the step once before stopping.
    if (++s.aeRounds > kMaxRounds) running = false;

    const int y = sceneLuma(mosaic, width, height);
    const Band b = band(s.aeLevel);
    int stepReached;
    {
        device::CaptureRecord &rec = camera.captureRecord();
        std::lock_guard lock(rec.capLock);
        if (y < b.low) {
            // On a reversal the step back is still taken, and then the search stops.
            if (s.aeDirection == 2) running = false;
            if (rec.exposureStep >= device::CaptureRecord::kExposureSteps) {
                running = false;
            } else {
                ++rec.exposureStep;
                parametersChanged = 1;
            }
            s.aeDirection = 1;
        } else if (y > b.high) {
            if (s.aeDirection == 1) running = false;
            if (rec.exposureStep <= 0) {
                rec.exposureStep = 0;
                running = false;
            } else {
                --rec.exposureStep;
                parametersChanged = 1;
            }
            s.aeDirection = 2;
        } else {
            running = false;
        }
        // Read under the lock, so the reported step matches the record.
        stepReached = rec.exposureStep;
    }
    // Stopped by hand meanwhile: the caller gets no callback.
    if (!running && s.aeOn.exchange(0)) {
        s.aeRounds = 0;
        s.aeDirection = 0;
        camera.exposureDone(uintptr_t(stepReached));
    }
    // Called after the lock is released, because sendCapInfoSoon may take capLock itself.
    if (parametersChanged) camera.sendCapInfoSoon();
}

}  // namespace zel::camlib
