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
    if (!wentDown(readPort(*this), trigger_.buttonPrevious)) return;
    std::string prefix;
    bool jpeg;
    int quality;
    {
        std::lock_guard lock(settingsLock);
        prefix = trigger_.triggerPrefix.data();
        jpeg = trigger_.triggerJpeg != 0;
        quality = trigger_.triggerQuality;
    }
    const std::string name = nextNumberedName(prefix, jpeg);
    int w, h;
    pictureSize(w, h);
    if (jpeg) writeJpeg(name.c_str(), buffers_.previewPicture.get(), w, h, preview_.bitsPerPixel, quality);
    else writeBmp(buffers_.previewPicture.get(), name.c_str(), w, h, preview_.bitsPerPixel);
}

void CameraDevice::pollButtonPage() {
    if (!wentDown(readPort(*this), trigger_.pageButtonPrevious)) return;
    std::string prefix;
    bool jpeg;
    int quality;
    TriggerCallback callback;
    void *context;
    {
        std::lock_guard lock(settingsLock);
        prefix = trigger_.triggerPrefix.data();
        jpeg = trigger_.triggerJpeg != 0;
        quality = trigger_.triggerQuality;
        callback = trigger_.pageTriggerCallback;
        context = trigger_.pageTriggerContext;
    }
    const std::string name = pageName(prefix, trigger_.pageIndex.fetch_add(1), jpeg);
    CapInfo info;
    {
        std::lock_guard lock(record_.capLock);
        info = record_.capInfo;
    }
    // BMP chosen: the page is written as a BMP, as its name says.
    pageToFile(*this, streaming_.deviceHandle, &info, name.c_str(), quality, preview_.colorMode, preview_.flipMode,
               jpeg);
    if (callback) callback(buffers_.stillPicture.get(), name.c_str(), context);
}

}  // namespace zel::camlib
