/*
 * Works out where the live picture sits in the preview: displayedPictureSize swaps the sides for
 * the turned flip modes, fitPicture scales the picture into the client area and centres it with a
 * non-positive scroll offset, and clientToPicture undoes that layout to map a client point back to
 * a picture pixel.
 */
#include "control/CameraLayout.h"

#include <algorithm>

namespace zel::control {

PictureSize displayedPictureSize(int frameWidth, int frameHeight, int flipMode) {
    if (flipMode == 4 || flipMode == 5) return {frameHeight, frameWidth};
    return {frameWidth, frameHeight};
}

PictureLayout fitPicture(int clientWidth, int clientHeight, PictureSize picture) {
    const int cw = clientWidth / 4 * 4;
    const int ch = clientHeight / 4 * 4;
    if (cw <= 0 || ch <= 0 || picture.width <= 0 || picture.height <= 0) return {0, 0, 0, 0};
    const float ri = float(picture.width) / float(picture.height);
    const float rw = float(cw) / float(ch);
    int w, h;
    if (ri >= rw) {
        w = std::min(picture.width, cw);
        h = int(float(w) / ri);
    } else {
        h = std::min(picture.height, ch);
        w = int(float(h) * ri);
    }
    // For example, a 1536x2048 picture in an 800x600 client has ri 0.75 below rw 1.33, so h=600,
    // w=450 and scrollX=(450-800)/2=-175.
    const int scrollX = cw - w > 0 ? (w - cw) / 2 : 0;
    const int scrollY = ch - h > 0 ? (h - ch) / 2 : 0;
    return {w, h, scrollX, scrollY};
}

PicturePoint clientToPicture(int x, int y, const PictureLayout &layout, PictureSize picture) {
    const int ox = -layout.scrollX, oy = -layout.scrollY;
    if (picture.width <= 0 || picture.height <= 0 || layout.videoWidth <= 0 || layout.videoHeight <= 0) return {0, 0};
    const float sx = float(layout.videoWidth) / float(picture.width);
    const float sy = float(layout.videoHeight) / float(picture.height);
    return {int(float(x - ox) / sx), int(float(y - oy) / sy)};
}

}  // namespace zel::control
