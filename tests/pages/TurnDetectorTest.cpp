#include "pages/TurnDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace zel::pages {
namespace {

using std::chrono::milliseconds;

// Small copies of 64 x 48 pixels, as a 512 x 384 picture gives; frames every 66 ms.
constexpr int W = 64, H = 48;
constexpr int frameMs = 66;

// A page: lines of dark "text" on light paper, each page its own layout. Sampled at a
// fractional horizontal offset (for drift) by linear interpolation.
uint8_t pageAt(int page, float x, int y) {
    const auto ink = [page, y](int xi) {
        const uint32_t line = uint32_t(y / 3),
                       h = (uint32_t(page) * 2654435761u) ^ (line * 40503u) ^ uint32_t(xi / 4) * 9973u;
        return y % 3 != 2 && (h >> 7) % 3 == 0 ? 40.0f : 215.0f;
    };
    const int x0 = int(std::floor(x));
    const float f = x - float(x0);
    return uint8_t(std::lround(ink(x0) * (1 - f) + ink(x0 + 1) * f));
}

GreyImage page(int number, float shift = 0) {
    GreyImage image{W, H, std::vector<uint8_t>(W * H)};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) image.pixels[size_t(y) * W + size_t(x)] = pageAt(number, float(x) + shift, y);
    return image;
}

// A hand (a skin-grey block with an arm to the right edge) over the image at column x.
GreyImage withHand(GreyImage image, int x, int y) {
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            if ((c >= x && c < x + 10 && r >= y && r < y + 14) || (c >= x + 10 && r >= y + 4 && r < y + 10))
                image.pixels[size_t(r) * W + size_t(c)] = 170;
    return image;
}

struct Step {
    int ms;                                     // how long it lasts
    std::function<GreyImage(int frame)> frame;  // the frame of its n-th frame
};

Step still(int number, int ms) {
    return {ms, [number](int) { return page(number); }};
}
// A turn from one page to the next: the hand sweeps across, the new page under it.
Step turn(int to, int ms) {
    return {ms, [to](int n) { return withHand(page(to), W - 12 - (n * 9) % (W - 12), 16 + (n % 3) * 4); }};
}
// A hand moving over a page without turning it.
Step hand(int over, int ms) {
    return {ms, [over](int n) { return withHand(page(over), 20 + (n % 4) * 3, 10 + (n % 2) * 3); }};
}
// A hand held perfectly still over a page.
Step handHeld(int over, int ms) {
    return {ms, [over](int) { return withHand(page(over), 30, 20); }};
}
Step drift(int number, int ms, float perFrame, float from) {
    return {ms, [=](int n) { return page(number, from + perFrame * float(n)); }};
}
Step noisy(int number, int ms, double sigma) {
    return {ms, [=](int n) {
                GreyImage image = page(number);
                std::mt19937 random(uint32_t(n * 7 + number));
                std::normal_distribution<double> noise(0, sigma);
                for (auto &p : image.pixels) p = uint8_t(std::clamp(double(p) + noise(random), 0.0, 255.0));
                return image;
            }};
}

// Runs the steps through a detector; the pages it captured, found by comparison.
std::vector<int> captures(const std::vector<Step> &steps, TurnSettings settings = {}) {
    TurnDetector detector(settings);
    std::vector<int> pages;
    int ms = 0;
    for (const Step &step : steps) {
        for (int n = 0; n * frameMs < step.ms; ++n, ms += frameMs) {
            const GreyImage frame = step.frame(n);
            if (!detector.feed(frame, milliseconds(ms))) continue;
            int found = -1;
            for (int p = 1; p <= 9; ++p)
                if (TurnDetector::changedFraction(frame, page(p), 20) == 0) found = p;
            pages.push_back(found);  // -1: no clean page (a hand, a shifted page)
        }
    }
    EXPECT_EQ(detector.captured(), int(pages.size()));
    return pages;
}

TEST(TurnDetector, CapturesEachNewPageOnceAndNothingElse) {
    struct Case {
        const char *name;
        std::vector<Step> steps;
        std::vector<int> pages;
    };
    const std::vector<Case> cases = {
        {"first page alone", {still(1, 2000)}, {1}},
        {"too short to be still", {still(1, 500)}, {}},
        {"clean turns", {still(1, 1000), turn(2, 500), still(2, 1000), turn(3, 400), still(3, 900)}, {1, 2, 3}},
        {"hand lingering over the page", {still(1, 1000), hand(1, 2000), still(1, 1500)}, {1}},
        {"hand held still briefly mid-turn",
         {still(1, 1000), turn(2, 300), handHeld(2, 400), turn(2, 300), still(2, 1000)},
         {1, 2}},
        {"same page shown again", {still(1, 1000), turn(1, 600), still(1, 1000), turn(2, 600), still(2, 1000)}, {1, 2}},
        {"a page back after another",
         {still(1, 1000), turn(2, 600), still(2, 1000), turn(1, 600), still(1, 1000)},
         {1, 2, 1}},
        {"slow drift of the page", {still(1, 1000), drift(1, 3000, 0.02f, 0), still(1, 1000)}, {1}},
        {"sensor noise", {noisy(1, 2000, 3.0), turn(2, 500), noisy(2, 2000, 3.0)}, {1, 2}},
    };
    for (const Case &c : cases) EXPECT_EQ(captures(c.steps), c.pages) << c.name;
}

TEST(TurnDetector, StillTimeIsSettable) {
    const std::vector<Step> steps = {still(1, 1000), turn(2, 300), still(2, 400), turn(3, 300), still(3, 400)};
    EXPECT_EQ(captures(steps), (std::vector<int>{1}));
    TurnSettings quick;
    quick.stillTime = milliseconds(250);
    EXPECT_EQ(captures(steps, quick), (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace zel::pages
