/*
 * Draws the preview. The processed picture is stretched into the preview rectangle, then the snap
 * rectangle, or else the page rectangle, is outlined over it. outlineOf maps a rectangle from
 * picture pixels to window coordinates. drawOutline traces it as one closed path.
 */
#include "camlib/preview/PreviewDrawer.h"

#include <algorithm>

namespace zel::camlib {

Outline outlineOf(const Rect &r, int pictureWidth, int pictureHeight, int previewX, int previewY, int previewWidth,
                  int previewHeight) {
    // Across at full precision, down at single precision: the two scales are kept as they
    // have always been computed so outlines land on the same pixels.
    const double sx = double(previewWidth) / double(pictureWidth);
    const float sy = float(double(previewHeight) / double(pictureHeight));
    // The scaled values are truncated toward zero. A 640-wide picture in a 320-wide preview gives
    // sx 0.5, so x1 101 lands on 50.
    Outline o{int(double(r.x1) * sx), int(double(r.y1) * double(sy)), int(double(r.x2) * sx),
              int(double(r.y2) * double(sy))};
    // A rectangle reaching the picture's edge is pulled onto the preview's last pixel: x2 640
    // scales to 320 and becomes 319.
    o.x2 = std::min(o.x2, previewWidth - 1);
    o.y2 = std::min(o.y2, previewHeight - 1);
    // The preview's offset is added only after clipping, so the clip works in preview-relative
    // pixels.
    return Outline{o.x1 + previewX, o.y1 + previewY, o.x2 + previewX, o.y2 + previewY};
}

void drawOutline(HDC dc, const Outline &o) {
    zel_move_to(dc, o.x1, o.y1, nullptr);
    zel_line_to(dc, o.x1, o.y2);
    zel_line_to(dc, o.x2, o.y2);
    zel_line_to(dc, o.x2, o.y1);
    zel_line_to(dc, o.x1, o.y1);
}

void CameraDevice::drawPreview(int width, int height) {
    // Without a drawing context or with an empty picture, nothing is drawn at all.
    if (!preview_.drawDc || width <= 0 || height <= 0) return;
    const int px = preview_.previewX, py = preview_.previewY, pw = preview_.previewWidth, ph = preview_.previewHeight;
    zel_stretch_dib(preview_.drawDc, px, py, pw, ph, 0, 0, width, height, buffers_.previewPicture.get(),
                    reinterpret_cast<const BITMAPINFOHEADER *>(&preview_.bitmapInfo->header),
                    reinterpret_cast<const RGBQUAD *>(preview_.bitmapInfo->palette));
    // An empty preview rectangle still gets the stretch call but never an outline.
    if (pw <= 0 || ph <= 0) return;
    Rect r;
    {
        // The lock is held only while the rectangle is copied; the drawing happens outside it.
        std::lock_guard lock(settingsLock);
        // When both rectangles are shown, the snap rectangle wins.
        if (preview_.showSnapRect) {
            r = preview_.snapRect;
            if (r.x1 == r.x2 || r.y1 == r.y2) return;  // an empty snap rectangle is not drawn
        } else if (preview_.showPageRect) {
            r = preview_.pageRect;
        } else {
            return;
        }
    }
    drawOutline(preview_.drawDc, outlineOf(r, width, height, px, py, pw, ph));
}

}  // namespace zel::camlib
