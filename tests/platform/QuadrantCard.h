#pragma once
// Checks a picture taken of the simulated cameras' "quadrants" test card against what the card
// shows: red top left, green top right, blue bottom left, white bottom right, a black marker
// in the top-left corner. Pictures are read from BMP file images or from the PNM output of an
// independent decoder (djpeg, ffmpeg).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sim/QuadrantScene.h"

namespace zel::sim::test {

// A picture as red, green, blue bytes per pixel, rows top-down.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t *at(int x, int y) const { return rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3; }
};

// A 24-bit BMP file image: rows bottom-up, blue-green-red, each padded to 4 bytes.
inline RgbImage fromBmp(const uint8_t *file) {
    const auto u32 = [&](int o) {
        return uint32_t(file[o]) | uint32_t(file[o + 1]) << 8 | uint32_t(file[o + 2]) << 16 |
               uint32_t(file[o + 3]) << 24;
    };
    RgbImage image;
    image.width = int(u32(18));
    image.height = int(u32(22));
    const size_t stride = (size_t(image.width) * 3 + 3) & ~size_t(3);
    image.rgb.resize(size_t(image.width) * size_t(image.height) * 3);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t *row = file + u32(10) + size_t(image.height - 1 - y) * stride;
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c)
                image.rgb[(size_t(y) * size_t(image.width) + size_t(x)) * 3 + size_t(c)] = row[x * 3 + 2 - c];
    }
    return image;
}

// The first picture a program writes as binary PNM (P6, maxval 255) to its standard output:
// `djpeg -pnm file.jpg`, `ffmpeg ... -f image2pipe -vcodec ppm -`. Empty when it cannot run.
inline RgbImage decodeWith(const std::string &command) {
    RgbImage image;
    FILE *pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return image;
    int maxval = 0;
    if (std::fscanf(pipe, "P6 %d %d %d", &image.width, &image.height, &maxval) == 3 && maxval == 255 &&
        std::fgetc(pipe) != EOF && image.width > 0 && image.height > 0) {
        image.rgb.resize(size_t(image.width) * size_t(image.height) * 3);
        if (std::fread(image.rgb.data(), 1, image.rgb.size(), pipe) != image.rgb.size()) image = {};
    } else {
        image = {};
    }
    char rest[65536];
    while (std::fread(rest, 1, sizeof rest, pipe) > 0) {}
    pclose(pipe);
    return image;
}

// Where a picture sits on the card: a part (left, top, width x height pixels) of the whole
// view, the whole view being wholeWidth x wholeHeight after `turns` quarter turns clockwise.
struct Framing {
    int wholeWidth = 0, wholeHeight = 0;
    int turns = 0;
    int left = 0, top = 0;
};

// The card point (u, v), both 0..1 from the top-left corner, shown at the centre of pixel
// (x, y) of the picture; false when the point is too near an edge between colours for a
// fair comparison.
inline bool cardPoint(const Framing &f, int x, int y, float &u, float &v) {
    const float xn = (float(f.left + x) + 0.5f) / float(f.wholeWidth);
    const float yn = (float(f.top + y) + 0.5f) / float(f.wholeHeight);
    switch (f.turns & 3) {
    case 0: u = xn, v = yn; break;
    case 1: u = yn, v = 1 - xn; break;  // the left column shows the card's bottom edge
    case 2: u = 1 - xn, v = 1 - yn; break;
    default: u = 1 - yn, v = xn; break;
    }
    const float margin = 0.03f;
    const auto near = [&](float a, float edge) { return std::abs(a - edge) < margin; };
    if (near(u, 0.5f) || near(v, 0.5f)) return false;
    const float m = QuadrantScene::markerSize;
    if ((near(u, m) && v < m + margin) || (near(v, m) && u < m + margin)) return false;
    return true;
}

// What the card gives at a point as 8-bit red, green, blue under even light at the camera's
// normal exposure (reflectance x 255).
inline std::array<int, 3> cardColour(float u, float v) {
    using Q = QuadrantScene;
    const Rgb r = u < Q::markerSize && v < Q::markerSize ? Q::marker
                  : v < 0.5f                             ? (u < 0.5f ? Q::red : Q::green)
                                                         : (u < 0.5f ? Q::blue : Q::white);
    return {int(r[0] * 255 + 0.5f), int(r[1] * 255 + 0.5f), int(r[2] * 255 + 0.5f)};
}

// The colour of the card a pixel looks like, whatever the exposure and white balance:
// 'k' black, 'w' white, else the strongest channel 'r', 'g' or 'b'.
inline char colourKind(const uint8_t *p) {
    const int top = std::max({int(p[0]), int(p[1]), int(p[2])});
    if (top < 60) return 'k';
    if (std::min({int(p[0]), int(p[1]), int(p[2])}) * 10 > top * 6) return 'w';
    return top == p[0] ? 'r' : top == p[1] ? 'g' : 'b';
}
inline char colourKind(const std::array<int, 3> &c) {
    const uint8_t p[3] = {uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2])};
    return colourKind(p);
}

// Compares the picture with the card at a grid of about 24 x 24 points: every channel within
// tolerance of the card's colour, or, with tolerance < 0, only the kind of colour. Returns an
// empty text when all agree, else the count of differing points and the first of them.
inline std::string compareWithCard(const RgbImage &image, const Framing &framing, int tolerance) {
    if (image.width <= 0 || image.height <= 0) return "no picture";
    int checked = 0, wrong = 0;
    std::ostringstream first;
    for (int j = 0; j < 24; ++j)
        for (int i = 0; i < 24; ++i) {
            const int x = (2 * i + 1) * image.width / 48, y = (2 * j + 1) * image.height / 48;
            float u, v;
            if (!cardPoint(framing, x, y, u, v)) continue;
            ++checked;
            const std::array<int, 3> want = cardColour(u, v);
            const uint8_t *got = image.at(x, y);
            const bool same = tolerance < 0 ? colourKind(got) == colourKind(want)
                                            : std::abs(got[0] - want[0]) <= tolerance &&
                                                  std::abs(got[1] - want[1]) <= tolerance &&
                                                  std::abs(got[2] - want[2]) <= tolerance;
            if (!same && wrong++ == 0)
                first << " first at (" << x << ", " << y << "): " << int(got[0]) << "/" << int(got[1]) << "/"
                      << int(got[2]) << ", card " << want[0] << "/" << want[1] << "/" << want[2];
        }
    if (checked == 0) return "no point to compare";
    if (wrong == 0) return {};
    return std::to_string(wrong) + " of " + std::to_string(checked) + " points differ from the card;" + first.str();
}

}  // namespace zel::sim::test
