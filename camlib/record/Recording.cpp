// Recording of the live picture into an AVI file: the start request asks for the codec and
// creates the writer before it sets the flags, so the streaming thread never sees a half-made
// writer; the stop request destroys it under aviLock, so no frame reaches a destroyed one.
#include "camlib/CameraDevice.h"
#include "platform/ui/UiService.h"
#include "zel/window.h"

namespace zel::camlib {

namespace {
// Recordings are written at a nominal 40 frames per second: one sample every 25 ms.
constexpr uint32_t kRecordingRate = 40;
}  // namespace

void CameraDevice::startRecording(const char *path) {
    if (recording) return;  // a second start changes nothing and asks nothing
    // Cancelling the choice records uncompressed, as no choice does.
    const uint32_t codec = ui::uiService().chooseCodec(ownerWindow ? zel_get_parent(ownerWindow) : nullptr).value_or(0);
    {
        std::lock_guard lock(aviLock);
        if (!aviWriter) aviWriter = std::make_unique<AviWriter>(path, codec, kRecordingRate);
    }
    recording = 1;
    recordingActive = 1;
}

void CameraDevice::stopRecording() {
    if (recordingActive) recording = recordingActive = 0;
    std::lock_guard lock(aviLock);
    aviWriter.reset();
}

void CameraDevice::recordFrame(int width, int height) {
    std::lock_guard lock(aviLock);
    if (aviWriter) aviWriter->appendFrame(width, height, previewPicture.get(), bitsPerPixel);
}

}  // namespace zel::camlib
