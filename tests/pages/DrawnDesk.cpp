/*
 * Draws test pictures of known geometry: the simulated page scene sampled at each pixel centre,
 * the scene's sheet alone, and that sheet warped onto a desk-coloured picture through four given
 * corners. Colours come from the scene's reflectance times a light factor, scaled so white is 230
 * and stored blue first. turned supplies the corners of a rotated page, and storedRows reorders
 * rows so one picture can be read top-down or bottom-up. The noise uses a fixed seed, so equal
 * arguments give equal bytes.
 */
#include "tests/pages/DrawnDesk.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include <opencv2/imgproc.hpp>

#include "platform/sim/PageScene.h"

namespace zel::pages::testing {

namespace {

constexpr float kWhite = 230;                                                  // level of perfect white under the light
// These are the sheet's edges in scene coordinates 0 to 1. sheet samples only inside them, and
// simulatedSceneCorners maps them to pixels.
constexpr float kLeft = 0.07f, kRight = 0.93f, kTop = 0.05f, kBottom = 0.95f;  // the scene's sheet

// The Mat wraps the vector's bytes without copying, so OpenCV writes land in the picture itself.
cv::Mat matOf(BgrImage &p) { return cv::Mat(p.height, p.width, CV_8UC3, p.pixels.data()); }

BgrImage blank(int width, int height) { return {width, height, std::vector<uint8_t>(size_t(width) * height * 3)}; }

// The noise is normal with spread 3 from seed 7. It is summed in 16 bits and saturated back to
// 0..255 on conversion, so bright pixels cannot wrap.
void addNoise(BgrImage &p) {
    cv::Mat noise(p.height, p.width, CV_8UC3);
    cv::RNG rng(7);
    rng.fill(noise, cv::RNG::NORMAL, 0, 3);
    cv::Mat m = matOf(p), signedNoise;
    noise.convertTo(signedNoise, CV_16SC3);
    cv::Mat sum;
    m.convertTo(sum, CV_16SC3);
    sum += signedNoise;
    sum.convertTo(m, CV_8UC3);
}

// The scene's red, green, blue are written in reverse, as BGR. Reflectance 1 under light 1 gives
// 230.5, which is stored as 230.
void put(uint8_t *bgr, const sim::Rgb &r, float light) {
    for (int k = 0; k < 3; ++k) bgr[2 - k] = uint8_t(std::clamp(r[size_t(k)] * light * kWhite + 0.5f, 0.0f, 255.0f));
}

}  // namespace

BgrImage simulatedScene(int width, int height, bool evenLight) {
    const sim::PageScene scene;
    sim::Lighting lighting;
    lighting.even = evenLight;
    BgrImage p = blank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Sampling at pixel centres: for width 100, pixel 0 takes u = 0.005.
            const float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
            put(&p.pixels[(size_t(y) * width + x) * 3], scene.reflectance(u, v), lighting.falloff(u, v));
        }
    return p;
}

// For width 2048, the left edge lies at 0.07 * 2048 - 0.5 = 142.86.
PageCorners simulatedSceneCorners(int width, int height) {
    // Pixel x covers width positions x .. x + 1 of the view: edges lie half a pixel before the centres.
    const double l = kLeft * width - 0.5, r = kRight * width - 0.5, t = kTop * height - 0.5, b = kBottom * height - 0.5;
    return {{{l, t}, {r, t}, {r, b}, {l, b}}};
}

BgrImage sheet(int width, int height) {
    const sim::PageScene scene;
    BgrImage p = blank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Pixel centres map into the kLeft..kRight and kTop..kBottom spans, so the sheet shows
            // only what lies between the scene's sheet edges.
            const float u = kLeft + (kRight - kLeft) * (x + 0.5f) / width,
                        v = kTop + (kBottom - kTop) * (y + 0.5f) / height;
            put(&p.pixels[(size_t(y) * width + x) * 3], scene.reflectance(u, v), 1.0f);
        }
    return p;
}

BgrImage onDesk(const BgrImage &page, int width, int height, const PageCorners &corners) {
    BgrImage p = blank(width, height);
    uint8_t desk[3];
    // The desk colour is the scene's reflectance at (0.01, 0.01), which lies outside the sheet's
    // edges.
    put(desk, sim::PageScene().reflectance(0.01f, 0.01f), 1.0f);
    matOf(p).setTo(cv::Scalar(desk[0], desk[1], desk[2]));
    // The source corners are the outer edges of the page's pixels, matching the half-pixel
    // convention of simulatedSceneCorners.
    const cv::Point2f from[4] = {{-0.5f, -0.5f},
                                 {page.width - 0.5f, -0.5f},
                                 {page.width - 0.5f, page.height - 0.5f},
                                 {-0.5f, page.height - 0.5f}};
    cv::Point2f to[4];
    for (size_t i = 0; i < 4; ++i) to[i] = cv::Point2f(float(corners[i].x), float(corners[i].y));
    // A copy is made because matOf needs a non-const picture.
    BgrImage source = page;
    // BORDER_TRANSPARENT leaves the desk pixels outside the warped sheet untouched.
    cv::warpPerspective(matOf(source), matOf(p), cv::getPerspectiveTransform(from, to), cv::Size(width, height),
                        cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    addNoise(p);
    return p;
}

// Each offset from the centre is rotated by the angle. With y pointing down, a positive angle
// turns the page clockwise on screen. At 0 degrees, for width 2048 the corners lie at 1023.5 ±
// pageWidth / 2.
PageCorners turned(int width, int height, double pageWidth, double pageHeight, double degrees) {
    const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    const double cx = width / 2.0 - 0.5, cy = height / 2.0 - 0.5, hw = pageWidth / 2, hh = pageHeight / 2;
    PageCorners out;
    const double dx[4] = {-hw, hw, hw, -hw}, dy[4] = {-hh, -hh, hh, hh};
    for (size_t i = 0; i < 4; ++i) out[i] = {cx + dx[i] * c - dy[i] * s, cy + dx[i] * s + dy[i] * c};
    return out;
}

BgrImage plain(int width, int height, uint8_t blue, uint8_t green, uint8_t red) {
    BgrImage p = blank(width, height);
    matOf(p).setTo(cv::Scalar(blue, green, red));
    addNoise(p);
    return p;
}

// For BottomUp, picture row y goes to stored row height - 1 - y. With a height of 3, row 0 is
// stored last.
std::vector<uint8_t> storedRows(const BgrImage &picture, RowOrder order) {
    std::vector<uint8_t> rows(picture.pixels.size());
    const size_t row = size_t(picture.width) * 3;
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(&rows[row * size_t(order == RowOrder::TopDown ? y : picture.height - 1 - y)],
                    &picture.pixels[row * size_t(y)], row);
    return rows;
}

}  // namespace zel::pages::testing
