#pragma once
// The preview of a camera: each processed picture stretched into the caller's window at
// the preview rectangle, and over it the snap or the page rectangle, scaled from picture
// pixels to the preview and clipped to its last pixel on the right and bottom.
#include <cstdint>

#include "camlib/CameraDevice.h"
#include "zel/window.h"

namespace zel::camlib {

// Window coordinates of an outline: from (x1, y1) to (x2, y2), corners included.
struct Outline {
    int x1, y1, x2, y2;
};

// The outline of r (picture pixels, picture of pictureWidth x pictureHeight) in a preview
// of previewWidth x previewHeight at (previewX, previewY).
Outline outlineOf(const Rect &r, int pictureWidth, int pictureHeight, int previewX, int previewY, int previewWidth,
                  int previewHeight);

// Draws the outline with the context's current pen: left, bottom, right and top sides.
void drawOutline(HDC dc, const Outline &o);

}  // namespace zel::camlib
