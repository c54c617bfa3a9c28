/*
 * Cuts a rectangle out of a bottom-up 24-bit picture into a new buffer. First cropSize clips the
 * rectangle to the picture, then the rows are copied in bitmap order, and the crop is written
 * through the JPEG or BMP writer.
 */
#include "camlib/output/StillCrop.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "camlib/output/BmpWriter.h"
#include "camlib/output/JpegWriter.h"

namespace zel::camlib {

CropSize cropSize(const Rect &r, int W, int H) {
    // The crop is clipped at the picture's right and bottom edges: x1 100, x2 500 on a 400-wide
    // picture gives min(400, 300) = 300.
    return CropSize{std::min(r.x2 - r.x1, W - r.x1), std::min(r.y2 - r.y1, H - r.y1)};
}

int writeCrop(const uint8_t *picture, int W, int H, const Rect &r, const char *path, int quality, bool jpeg) {
    const CropSize c = cropSize(r, W, H);
    // This rejects an empty or inverted rectangle, or one starting at or beyond the picture's
    // edge.
    if (c.width <= 0 || c.height <= 0) return XQ_ERR_CROP;
    const size_t row = size_t(c.width) * 3;
    std::unique_ptr<uint8_t[]> crop(new (std::nothrow) uint8_t[row * size_t(c.height + 1)]);
    if (!crop) return XQ_ERR_CROP;
    // Display row y is bitmap row H-1-y; the crop keeps the bottom-up order.
    for (int i = 0; i < c.height; ++i) {
        // Crop row 0 is the lowest display row of the crop. With y1 10, height 5 and H 100, i 0
        // takes display row 14, which is bitmap row 85.
        const int displayRow = r.y1 + c.height - 1 - i;
        std::memcpy(crop.get() + size_t(i) * row, picture + (size_t(H - 1 - displayRow) * size_t(W) + size_t(r.x1)) * 3,
                    row);
    }
    const bool written = jpeg ? writeJpeg(path, crop.get(), c.width, c.height, 24, quality)
                              : writeBmp(crop.get(), path, c.width, c.height, 24);
    // Any failed write, of either format, gives XQ_ERR_HANDLE.
    return written ? XQ_OK : XQ_ERR_HANDLE;
}

}  // namespace zel::camlib
