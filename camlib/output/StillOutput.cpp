/*
 * Grabs a fresh still through the device with the given colour and flip modes. It then writes
 * either the whole still or its page or snap crop. All these calls return XQ_OK or an error code.
 * A failed write counts as a failed call. The quality goes through exportQuality before any JPEG
 * write.
 */
#include "camlib/output/StillOutput.h"

#include <utility>

#include "camlib/output/BmpWriter.h"
#include "camlib/output/JpegWriter.h"
#include "camlib/output/StillCrop.h"

namespace zel::camlib {

namespace {
int grab(CameraDevice &d, HANDLE h, CapInfo *info, int colorMode, int flipMode) {
    // Any grab result other than XQ_OK becomes XQ_ERR_HANDLE.
    return d.grabFrameJvr(h, info, StillModes{colorMode, flipMode}) == XQ_OK ? XQ_OK : XQ_ERR_HANDLE;
}
}  // namespace

int stillToJpegJvr(CameraDevice &d, HANDLE h, CapInfo *info, const char *path, int quality, int colorMode,
                   int flipMode) {
    return stillToFile(d, h, info, path, quality, colorMode, flipMode, true);
}

int stillToFile(CameraDevice &d, HANDLE h, CapInfo *info, const char *path, int quality, int colorMode, int flipMode,
                bool jpeg) {
    const int code = grab(d, h, info, colorMode, flipMode);
    if (code != XQ_OK) return code;
    // The size comes from the caller's record as it stands after the grab. Flips 4 and 5 swap it,
    // so 640 x 480 is written as 480 x 640.
    int w = info->width, hgt = info->height;
    if (flipMode == 4 || flipMode == 5) std::swap(w, hgt);
    // The caller's size never exceeds the largest frame, which the still picture holds.
    const uint8_t *picture = d.still().picture;
    // A file that could not be written whole is a failed still call; any old file stays.
    const bool written =
        jpeg ? writeJpeg(path, picture, w, hgt, 24, exportQuality(quality)) : writeBmp(picture, path, w, hgt, 24);
    return written ? XQ_OK : XQ_ERR_HANDLE;
}

int pageToFile(CameraDevice &d, HANDLE h, CapInfo *info, const char *path, int quality, int colorMode, int flipMode,
               bool jpeg) {
    // With the view stopped or the page rectangle hidden, the whole still is written instead of a
    // crop.
    if (!d.viewRunning() || !d.preview().showPageRect)
        return stillToFile(d, h, info, path, quality, colorMode, flipMode, jpeg);
    const int code = grab(d, h, info, colorMode, flipMode);
    if (code != XQ_OK) return code;
    // Crops use the still's own size, not the caller's record.
    const StillPicture still = d.still();
    return writeCrop(still.picture, still.width, still.height, d.pageRectValue(), path, exportQuality(quality), jpeg);
}

int snapToJpeg(CameraDevice &d, HANDLE h, CapInfo *info, const char *path, int quality, int colorMode) {
    // This check comes before any grab, so a refused snap touches no camera state.
    if (!d.viewRunning() || !d.preview().showSnapRect) return XQ_ERR_CROP;
    const Rect r = d.snapRectValue();
    if (r.x1 == r.x2 || r.y1 == r.y2) return XQ_ERR_CROP;  // nothing to crop: no grab either
    // The snap grab uses the preview's flip mode, not a caller-given one.
    const int code = grab(d, h, info, colorMode, d.preview().flipMode);
    if (code != XQ_OK) return code;
    const StillPicture still = d.still();
    return writeCrop(still.picture, still.width, still.height, r, path, exportQuality(quality));
}

}  // namespace zel::camlib
