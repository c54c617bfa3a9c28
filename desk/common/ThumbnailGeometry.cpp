#include "desk/common/ThumbnailGeometry.h"

namespace zel::desk {

ThumbnailPlacement thumbnailPlacement(int width, int height) {
    const float ratio = float(height) / float(width);
    const float limit = float(kThumbnailHeight) / float(kThumbnailWidth);
    ThumbnailPlacement p;
    if (ratio > limit) {
        p.height = kThumbnailHeight;
        // The quotient is taken in double precision: 120 / 1.3333334f is 89.99999..., which
        // single precision would round up to 90.
        p.width = int(double(kThumbnailHeight) / double(ratio));
        p.x = (kThumbnailWidth - p.width) / 2;
    } else {
        p.width = kThumbnailWidth;
        p.height = int(double(ratio) * double(kThumbnailWidth));
        p.y = (kThumbnailHeight - p.height) / 2;
    }
    return p;
}

}  // namespace zel::desk
