#include "pages/PageFinder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace zel::pages {

namespace {

// The longer side of the grey copy the page is looked for in: a page of a few hundred
// pixels keeps its corners within a few picture pixels, and the copy is quick to search.
constexpr int kSearchSide = 512;
// Brightness the page must stand out from the desk by (0..255): less is an even desk, a
// white sheet filling the view or no light at all.
constexpr double kMinContrast = 40;
// Share of the picture a page covers at least, and at most (it needs desk around it).
constexpr double kMinShare = 0.08, kMaxShare = 0.97;

using Point = cv::Point2d;

double grey(const uint8_t *bgr) { return 0.114 * bgr[0] + 0.587 * bgr[1] + 0.299 * bgr[2]; }

// Brightness at a point of the picture, bilinear between the four pixels around it.
double greyAt(const BgrView &p, double x, double y) {
    x = std::clamp(x, 0.0, double(p.width - 1));
    y = std::clamp(y, 0.0, double(p.height - 1));
    const int x0 = std::min(int(x), p.width - 2), y0 = std::min(int(y), p.height - 2);
    const int x1 = x0 + 1, y1 = y0 + 1;
    const double fx = x - x0, fy = y - y0;
    const uint8_t *r0 = p.row(y0), *r1 = p.row(y1);
    const double top = grey(r0 + 3 * x0) * (1 - fx) + grey(r0 + 3 * x1) * fx;
    const double bottom = grey(r1 + 3 * x0) * (1 - fx) + grey(r1 + 3 * x1) * fx;
    return top * (1 - fy) + bottom * fy;
}

// The grey copy, top row first, each pixel the mean of factor x factor picture pixels.
cv::Mat smallGrey(const BgrView &picture, int factor) {
    const cv::Mat stored(picture.height, picture.width, CV_8UC3, const_cast<uint8_t *>(picture.pixels),
                         size_t(picture.stride));
    cv::Mat small, result;
    cv::resize(stored, small, cv::Size(picture.width / factor, picture.height / factor), 0, 0, cv::INTER_AREA);
    cv::cvtColor(small, result, cv::COLOR_BGR2GRAY);
    // Bottom-up pictures are searched in the copy turned top row first, so that every
    // corner is found in the seen picture's coordinates.
    if (picture.order == RowOrder::BottomUp) cv::flip(result, result, 0);
    return result;
}

// Four corners of the outline, or fewer when it is no quadrilateral.
std::vector<cv::Point> quadrilateral(const std::vector<cv::Point> &outline) {
    std::vector<cv::Point> hull, corners;
    cv::convexHull(outline, hull);
    const double perimeter = cv::arcLength(hull, true);
    for (const double share : {0.01, 0.02, 0.03, 0.05}) {
        cv::approxPolyDP(hull, corners, share * perimeter, true);
        if (corners.size() <= 4) break;
    }
    return corners;
}

// Top-left, top-right, bottom-right, bottom-left: clockwise as seen (y grows downwards),
// starting at the corner nearest the picture's top-left.
PageCorners ordered(std::vector<Point> c) {
    Point centre(0, 0);
    for (const Point &p : c) centre += p * 0.25;
    std::sort(c.begin(), c.end(), [&](const Point &a, const Point &b) {
        return std::atan2(a.y - centre.y, a.x - centre.x) < std::atan2(b.y - centre.y, b.x - centre.x);
    });
    const auto first =
        std::min_element(c.begin(), c.end(), [](const Point &a, const Point &b) { return a.x + a.y < b.x + b.y; });
    std::rotate(c.begin(), first, c.end());
    PageCorners out;
    for (size_t i = 0; i < 4; ++i) out[i] = {c[i].x, c[i].y};
    return out;
}

struct Line {
    Point point, direction;
};

bool intersect(const Line &a, const Line &b, Point &at) {
    const double d = a.direction.x * b.direction.y - a.direction.y * b.direction.x;
    if (std::abs(d) < 1e-9) return false;
    const Point w = b.point - a.point;
    const double t = (w.x * b.direction.y - w.y * b.direction.x) / d;
    at = a.point + a.direction * t;
    return true;
}

// The side from a to b (the page's inside on its right as seen, corners clockwise), fitted
// to where the picture falls from paper to desk across it, searched within reach of the
// coarse side. The coarse side when too few places show a clear edge.
Line refinedSide(const BgrView &picture, Point a, Point b, double reach, double contrast) {
    const Point along = b - a;
    const double length = std::hypot(along.x, along.y);
    const Point unit = along / length, outward(unit.y, -unit.x);
    std::vector<cv::Point2f> found;
    constexpr int kPlaces = 48;
    const int steps = int(std::ceil(reach));
    for (int i = 0; i < kPlaces; ++i) {
        // Away from the corners, where the neighbouring side's edge would be found too.
        const Point base = a + along * (0.1 + 0.8 * (i + 0.5) / kPlaces);
        double previous = greyAt(picture, base.x - outward.x * steps, base.y - outward.y * steps);
        std::vector<double> drops;
        for (int t = -steps; t < steps; ++t) {
            const Point q = base + outward * double(t + 1);
            const double next = greyAt(picture, q.x, q.y);
            drops.push_back(previous - next);
            previous = next;
        }
        size_t best = 0;
        for (size_t k = 0; k < drops.size(); ++k)
            if (drops[k] > drops[best]) best = k;
        // The fall's centre, between the samples, refined by a parabola through its neighbours.
        double bestAt = double(best) - steps + 0.5;
        if (best > 0 && best + 1 < drops.size()) {
            const double l = drops[best - 1], c = drops[best], r = drops[best + 1], curve = l - 2 * c + r;
            if (curve < 0) bestAt += 0.5 * (l - r) / curve;
        }
        if (drops[best] < contrast * 0.25) continue;
        const Point edge = base + outward * bestAt;
        found.emplace_back(float(edge.x), float(edge.y));
    }
    if (found.size() < kPlaces / 3) return {a, unit};
    cv::Vec4f fitted;
    cv::fitLine(found, fitted, cv::DIST_HUBER, 0, 0.01, 0.01);
    return {Point(fitted[2], fitted[3]), Point(fitted[0], fitted[1])};
}

}  // namespace

std::optional<PageCorners> findPage(const BgrView &picture) {
    if (!picture.pixels || picture.width < 16 || picture.height < 16) return std::nullopt;
    const int factor = std::max(1, (std::max(picture.width, picture.height) + kSearchSide - 1) / kSearchSide);
    const cv::Mat small = smallGrey(picture, factor);

    // Paper against desk: the threshold that splits the brightness best, and how far apart
    // the two sides of it lie.
    cv::Mat bright;
    cv::threshold(small, bright, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    const double paper = cv::mean(small, bright)[0], desk = cv::mean(small, ~bright)[0];
    if (cv::countNonZero(bright) == 0 || paper - desk < kMinContrast) return std::nullopt;
    // Print on the paper must not cut its outline: close small gaps first.
    cv::morphologyEx(bright, bright, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));

    std::vector<std::vector<cv::Point>> outlines;
    cv::findContours(bright, outlines, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    const auto largest = std::max_element(outlines.begin(), outlines.end(), [](const auto &a, const auto &b) {
        return cv::contourArea(a) < cv::contourArea(b);
    });
    if (largest == outlines.end()) return std::nullopt;
    const double area = double(small.cols) * small.rows, outlineArea = cv::contourArea(*largest);
    if (outlineArea < kMinShare * area) return std::nullopt;
    const std::vector<cv::Point> four = quadrilateral(*largest);
    if (four.size() != 4 || !cv::isContourConvex(four)) return std::nullopt;
    const double fourArea = cv::contourArea(four);
    // The bright shape must fill its quadrilateral (a page, not a blob) and leave desk around it.
    if (outlineArea < 0.9 * fourArea || fourArea > kMaxShare * area) return std::nullopt;

    // Into picture pixels: small pixel i covers picture pixels i * factor .. (i + 1) * factor - 1.
    std::vector<Point> coarse;
    for (const cv::Point &p : four) coarse.emplace_back((p.x + 0.5) * factor - 0.5, (p.y + 0.5) * factor - 0.5);
    const PageCorners c = ordered(coarse);

    const double reach = 1.5 * factor + 2;
    Line sides[4];
    for (int i = 0; i < 4; ++i) {
        const Corner &a = c[size_t(i)], &b = c[size_t((i + 1) % 4)];
        sides[i] = refinedSide(picture, Point(a.x, a.y), Point(b.x, b.y), reach, paper - desk);
    }
    PageCorners refined;
    for (int i = 0; i < 4; ++i) {
        Point at;
        // Corner i lies where the side into it (i - 1) meets the side out of it (i).
        if (!intersect(sides[(i + 3) % 4], sides[i], at) ||
            std::hypot(at.x - c[size_t(i)].x, at.y - c[size_t(i)].y) > 3 * reach)
            return c;
        refined[size_t(i)] = {at.x, at.y};
    }
    return refined;
}

}  // namespace zel::pages
