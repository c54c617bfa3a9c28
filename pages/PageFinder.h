#pragma once
// Finds the page lying on the desk: the largest bright four-sided shape that stands out from
// a darker desk around it. Works on a small grey copy of the picture for speed, maps the
// corners back and refines each side against the full picture's edge.
#include <array>
#include <optional>

#include "pages/BgrPicture.h"

namespace zel::pages {

struct Corner {
    // Picture pixels from the top-left of the seen picture: pixel (x, y) is centred at (x, y),
    // so a page edge lies between pixels, half a pixel outside the page's edge pixels.
    double x = 0, y = 0;
};

// Corners in the order top-left, top-right, bottom-right, bottom-left of the page as it lies.
using PageCorners = std::array<Corner, 4>;

// The page's corners, or nothing when the picture shows no page: no bright shape with four
// sides, one too small to be a page, or no desk around it (an empty desk, a sheet filling
// the whole view); the caller then keeps the whole picture or its own selection.
std::optional<PageCorners> findPage(const BgrView &picture);

}  // namespace zel::pages
