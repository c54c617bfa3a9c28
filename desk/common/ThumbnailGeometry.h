#pragma once
// Where a picture is drawn in its thumbnail cell: scaled to fit the 100 x 120 cell keeping
// its aspect ratio, centred on the side it does not fill.
namespace zel::desk {

inline constexpr int kThumbnailWidth = 100;
inline constexpr int kThumbnailHeight = 120;
inline constexpr unsigned kThumbnailFrameColour = 0xC0C0C0;  // RGB(192, 192, 192)

struct ThumbnailPlacement {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ThumbnailPlacement &) const = default;
};

// For a picture of width x height (both positive). The ratio height / width is taken in
// single precision and compared with 1.2 in single precision (so exactly 1.2 fits by
// width); the drawn sizes are computed from it in double precision and truncated, as are
// the halves: a 1536 x 2048 page is drawn 89 x 120 at x = 5, a 2048 x 1536 picture
// 100 x 75 at y = 22.
ThumbnailPlacement thumbnailPlacement(int width, int height);

}  // namespace zel::desk
