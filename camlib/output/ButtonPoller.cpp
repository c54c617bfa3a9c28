// The camera-button captures on the streaming thread: the numbered mode writes the preview
// picture, the page mode grabs a fresh still and writes the page crop. A capture happens
// when bit 0 of the input port goes from 1 (released) to 0 (pressed), so holding the button
// over many frames writes one file. The previous states are one per mode and camera: shared
// by the library, a camera whose button is up would make a held button on another camera
// capture again on every frame.
#include <string>

#include "camlib/CameraDevice.h"
#include "camlib/output/BmpWriter.h"
#include "camlib/output/JpegWriter.h"
#include "camlib/output/StillNames.h"
#include "camlib/output/StillOutput.h"
#include "platform/devices/RawCameraRequests.h"

namespace zel::camlib {

namespace {
// The input-port byte; a failed read reads as released.
uint8_t readPort(CameraDevice &d) {
    uint8_t value = 0xFF;
    d.control(dev::rawcam::getInputPort, nullptr, 0, &value, 1);
    return value;
}

bool wentDown(uint8_t now, uint8_t &previous) {
    const uint8_t before = previous;
    previous = now;
    return !(now & 1) && (before & 1);
}
}  // namespace

void CameraDevice::pollButton() {
    if (!wentDown(readPort(*this), buttonPrevious)) return;
    std::string prefix;
    bool jpeg;
    int quality;
    {
        std::lock_guard lock(settingsLock);
        prefix = triggerPrefix.data();
        jpeg = triggerJpeg != 0;
        quality = triggerQuality;
    }
    const std::string name = nextNumberedName(prefix, jpeg);
    int w, h;
    pictureSize(w, h);
    if (jpeg) writeJpeg(name.c_str(), previewPicture.get(), w, h, bitsPerPixel, quality);
    else writeBmp(previewPicture.get(), name.c_str(), w, h, bitsPerPixel);
}

void CameraDevice::pollButtonPage() {
    if (!wentDown(readPort(*this), pageButtonPrevious)) return;
    std::string prefix;
    bool jpeg;
    int quality;
    TriggerCallback callback;
    void *context;
    {
        std::lock_guard lock(settingsLock);
        prefix = triggerPrefix.data();
        jpeg = triggerJpeg != 0;
        quality = triggerQuality;
        callback = pageTriggerCallback;
        context = pageTriggerContext;
    }
    const std::string name = pageName(prefix, pageIndex.fetch_add(1), jpeg);
    CapInfo info;
    {
        std::lock_guard lock(capLock);
        info = capInfo;
    }
    // BMP chosen: the page is written as a BMP, as its name says.
    pageToFile(*this, deviceHandle, &info, name.c_str(), quality, colorMode, flipMode, jpeg);
    if (callback) callback(stillPicture.get(), name.c_str(), context);
}

}  // namespace zel::camlib
