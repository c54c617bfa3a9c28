#include "pages/Deskew.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace zel::pages {

namespace {

constexpr int kTrim = 1;

double distance(const Corner &a, const Corner &b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

BgrImage deskew(const BgrView &picture, const PageCorners &c) {
    BgrImage out;
    // The page's outermost pixels mix paper and desk: a ring of kTrim pixels is left out.
    out.width = std::max(1, int(std::lround(std::max(distance(c[0], c[1]), distance(c[3], c[2])))) - 2 * kTrim);
    out.height = std::max(1, int(std::lround(std::max(distance(c[0], c[3]), distance(c[1], c[2])))) - 2 * kTrim);
    out.pixels.resize(size_t(out.width) * size_t(out.height) * 3);

    // The stored rows as they lie in memory; for bottom-up pictures the corners are mapped to
    // stored rows, so the same mapping also sets the page upright.
    const cv::Mat stored(picture.height, picture.width, CV_8UC3, const_cast<uint8_t *>(picture.pixels),
                         size_t(picture.stride));
    cv::Point2f from[4], to[4];
    for (size_t i = 0; i < 4; ++i) {
        const double y = picture.order == RowOrder::TopDown ? c[i].y : picture.height - 1 - c[i].y;
        from[i] = cv::Point2f(float(c[i].x), float(y));
    }
    // Corners lie on the page's edges, half a pixel outside the centres of its edge pixels,
    // and the trimmed ring beyond the picture's.
    const float edge = -0.5f - float(kTrim);
    const float right = float(out.width) - edge - 1, bottom = float(out.height) - edge - 1;
    to[0] = {edge, edge};
    to[1] = {right, edge};
    to[2] = {right, bottom};
    to[3] = {edge, bottom};
    cv::Mat target(out.height, out.width, CV_8UC3, out.pixels.data());
    cv::warpPerspective(stored, target, cv::getPerspectiveTransform(from, to), target.size(), cv::INTER_LINEAR,
                        cv::BORDER_REPLICATE);
    return out;
}

}  // namespace zel::pages
