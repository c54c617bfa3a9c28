#include "tools/zelcam/RawCamera.h"

#include <algorithm>
#include <chrono>
#include <ostream>
#include <thread>

#include "tools/zelcam/DeviceTableHint.h"

namespace zel::tools {

void largestFrame(int type, int &width, int &height) {
    switch (type) {
    case 1:
    case 3: width = 1280, height = 1024; break;
    case 2:
    case 5: width = 2048, height = 1536; break;
    case 4: width = 1600, height = 1200; break;
    default: width = 2592, height = 1944; break;
    }
}

bool RawCamera::open(int index, int width, int height, const char *command, std::ostream &err) {
    // Opened small first: the device type tells the largest frame.
    frame_.assign(size_t(640) * 480, 0);
    info = CapInfo{};
    info.frameBuffer = frame_.data();
    info.width = 640;
    info.height = 480;
    // The sensor's own gains (32 = 1.0) and an exposure step that leaves white paper under
    // a desk lamp bright but short of saturation.
    info.exposure = 13;
    info.gainRed = info.gainGreen = info.gainBlue = 32;
    int idx = index;
    const int code = XQ_Initialize("zelcam", &idx, &info, &handle);
    if (code != XQ_OK) {
        err << "zelcam " << command << ": no raw camera at index " << index << " (code " << code
            << "); run 'zelcam list' to see the cameras\n";
        explainNoCamera(err);
        return false;
    }
    int type = 0;
    XQ_GetDeviceType(handle, &type);
    int largestWidth = 0, largestHeight = 0;
    largestFrame(type, largestWidth, largestHeight);
    if (width > largestWidth || height > largestHeight) {
        // Refused before a buffer of that size is asked for.
        err << "zelcam " << command << ": the camera does not take frames of " << width << "x" << height
            << " (its largest is " << largestWidth << "x" << largestHeight << ")\n";
        return false;
    }
    if (width <= 0) width = largestWidth, height = largestHeight;
    frame_.assign(size_t(width) * size_t(height), 0);
    info.frameBuffer = frame_.data();
    info.width = width;
    info.height = height;
    // The sensor reads a window; it does not scale. A picture of half the largest size or
    // less is read 2:1 sub-sampled from twice its size, so that half the largest size shows
    // the whole view, as a scaling camera would; larger ones at full detail. Either way the
    // window is centred, on even sites so that the colour pattern keeps its phase.
    const bool subsampled = 2 * width <= largestWidth && 2 * height <= largestHeight;
    const int span = subsampled ? 2 : 1;
    info.modeFlags = subsampled ? 1 : 0;
    info.columnOffset = std::max(0, (largestWidth - span * width) / 2) & ~1;
    info.rowOffset = std::max(0, (largestHeight - span * height) / 2) & ~1;
    if (XQ_SetCapInfo(handle, &info) != XQ_OK) {
        err << "zelcam " << command << ": the camera does not take frames of " << width << "x" << height << "\n";
        return false;
    }
    XQ_SetParamFlip(handle, uprightFlip);
    return true;
}

bool RawCamera::monochrome() {
    // A monochrome camera sends one gain for every colour: the record it keeps shows the
    // green and blue gains set to the red one.
    CapInfo probe = info;
    probe.gainRed = 30, probe.gainGreen = 31, probe.gainBlue = 32;
    CapInfo kept{};
    const bool equalised = XQ_SetCapInfo(handle, &probe) == XQ_OK && XQ_GetCapInfo(handle, &kept) == XQ_OK &&
                           kept.gainGreen == kept.gainRed && kept.gainBlue == kept.gainRed;
    XQ_SetCapInfo(handle, &info);
    return equalised;
}

void RawCamera::onFrame(BYTE *, uintptr_t, void *context) { ++static_cast<RawCamera *>(context)->frames_; }

bool RawCamera::waitFrames(int n, int limitMs) const {
    const int target = frames_ + n;
    for (int waited = 0; frames_ < target; waited += 10) {
        if (waited >= limitMs) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void RawCamera::refreshInfo() {
    CapInfo now{};
    XQ_GetCapInfo(handle, &now);
    info.exposure = now.exposure;
    info.gainRed = now.gainRed;
    info.gainGreen = now.gainGreen;
    info.gainBlue = now.gainBlue;
}

bool RawCamera::startView(std::ostream &err, const char *command) {
    XQ_SetFrameCallBack(handle, onFrame, this);
    window = zel_create_window(info.width / 2, info.height / 2);
    if (!window || XQ_StartView(handle, "zelcam", 0, 0, 0, info.width / 2, info.height / 2, window, 0) != XQ_OK) {
        err << "zelcam " << command << ": the live view could not be started\n";
        return false;
    }
    return true;
}

RawCamera::~RawCamera() {
    if (handle) {
        XQ_StopView(handle);
        XQ_Uninitialize(handle);
    }
    if (window) zel_destroy_window(window);
}

}  // namespace zel::tools
