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
    if (recording_.recording) return;  // a second start changes nothing and asks nothing
    // Cancelling the choice records uncompressed, as no choice does.
    const uint32_t codec =
        ui::uiService().chooseCodec(preview_.ownerWindow ? zel_get_parent(preview_.ownerWindow) : nullptr).value_or(0);
    {
        std::lock_guard lock(recording_.aviLock);
        if (!recording_.aviWriter) recording_.aviWriter = std::make_unique<AviWriter>(path, codec, kRecordingRate);
    }
    recording_.recording = 1;
    recording_.recordingActive = 1;
}

void CameraDevice::stopRecording() {
    if (recording_.recordingActive) recording_.recording = recording_.recordingActive = 0;
    std::lock_guard lock(recording_.aviLock);
    recording_.aviWriter.reset();
}

void CameraDevice::recordFrame(int width, int height) {
    std::lock_guard lock(recording_.aviLock);
    if (recording_.aviWriter)
        recording_.aviWriter->appendFrame(width, height, buffers_.previewPicture.get(), preview_.bitsPerPixel);
}

}  // namespace zel::camlib
