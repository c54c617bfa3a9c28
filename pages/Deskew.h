#pragma once
// Cuts the page out of the picture straight: the four corners are mapped onto an upright
// rectangle as wide as the page's longer top or bottom side and as high as its longer left
// or right side (perspective correction), sampled bilinearly, less a ring of one pixel whose
// pixels mix paper and desk.
#include "pages/BgrPicture.h"
#include "pages/PageFinder.h"

namespace zel::pages {

BgrImage deskew(const BgrView &picture, const PageCorners &corners);

}  // namespace zel::pages
