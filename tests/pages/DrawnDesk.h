#pragma once
// Pictures of a page on a desk whose corners are known: the simulated page scene as a
// camera above it sees it, and its sheet laid on the desk turned and in perspective.
#include <cstdint>
#include <vector>

#include "pages/BgrPicture.h"
#include "pages/PageFinder.h"

namespace zel::pages::testing {

// The simulated page scene filling an upright picture, at 230 for white under the light
// (even, or with lens fall-off and a lamp to the left).
BgrImage simulatedScene(int width, int height, bool evenLight);
// Where the scene's sheet lies in such a picture.
PageCorners simulatedSceneCorners(int width, int height);

// The scene's sheet alone, width x height.
BgrImage sheet(int width, int height);
// The sheet laid on the scene's brown desk with its corners at the given places, with a
// little noise.
BgrImage onDesk(const BgrImage &sheet, int width, int height, const PageCorners &corners);
// Corners of a page of pageWidth x pageHeight in the middle of a width x height picture,
// turned clockwise by degrees.
PageCorners turned(int width, int height, double pageWidth, double pageHeight, double degrees);

// A picture the same colour all over, with a little noise.
BgrImage plain(int width, int height, uint8_t blue, uint8_t green, uint8_t red);

// The rows of a picture in the given stored order, and a view of them.
std::vector<uint8_t> storedRows(const BgrImage &picture, RowOrder order);
inline BgrView viewOf(const std::vector<uint8_t> &rows, int width, int height, RowOrder order) {
    return {rows.data(), width, height, ptrdiff_t(width) * 3, order};
}

}  // namespace zel::pages::testing
