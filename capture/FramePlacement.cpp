/*
 * Fits the frame into the client area at its own aspect, scales the fit by zoom, then centres it
 * and shifts it by half of offset × scale × zoom.
 */
#include "capture/FramePlacement.h"

namespace zel::capture {

Placement placeFrame(int clientWidth, int clientHeight, int frameWidth, int frameHeight, double zoom, double scale,
                     int offsetX, int offsetY) {
    Placement p;
    if (frameWidth <= 0 || frameHeight <= 0) return p;
    const long double aspect = static_cast<long double>(frameWidth) / frameHeight;
    const float fittedWidth = static_cast<float>(clientHeight * aspect);
    int width, height;
    // A client of 1000 x 600 and a 640 x 480 frame give a fitted width of 800, so 800 x 600; a
    // narrower client keeps its width instead.
    if (clientWidth > fittedWidth) {
        width = static_cast<int>(fittedWidth);
        height = clientHeight;
    } else {
        width = clientWidth;
        height = static_cast<int>(clientWidth / aspect);
    }
    p.width = static_cast<int>(width * zoom);
    p.height = static_cast<int>(height * zoom);
    p.x = static_cast<int>((offsetX * scale * zoom + (clientWidth - p.width)) * 0.5);
    p.y = static_cast<int>((offsetY * scale * zoom + (clientHeight - p.height)) * 0.5);
    return p;
}

}  // namespace zel::capture
