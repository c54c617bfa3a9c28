/*
 * Tests the simulated sensor without the device layer. A Sensor builds a scene setup from a table
 * entry, and SensorGeometry cuts a window from the sensor. FrameSynth then renders one 8-bit
 * mosaic frame from a SensorPlane, the sensor type, an exposure and gain scale, a noise table and
 * a frame number. The tests measure frames by mosaic site position to check colour order,
 * windowing, sub-sampling, response, noise, stuck sites, lighting and scenes, and they compare the
 * SSE2 renderer with the reference. The scene image decoders are tested on small in-memory BMP and
 * JPEG files and on broken, oversized and non-regular inputs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <sys/stat.h>

#include "platform/devices/DeviceTable.h"
#include "platform/sim/FrameSynth.h"
#include "platform/sim/Scene.h"
#include "platform/sim/SceneImage.h"
#include "platform/sim/SensorPlane.h"
#include "platform/sys/SimdDispatch.h"
#include "tests/support/ScratchDir.h"

using namespace zel::sim;
using zel::processorSimdLevel;
using zel::SimdLevel;
using zel::dev::DeviceEntry;
using zel::dev::loadDeviceTable;
using zel::dev::parseDeviceTable;

namespace {

// One camera's sensor looking at the entry's scene, rendered without the device layer.
struct Sensor {
    DeviceEntry entry;
    SensorType type;
    SceneSetup setup;

    // Defaults give a white scene under even light with no noise and no stuck sites. Any errors
    // from sceneFor are collected and dropped.
    explicit Sensor(const std::string &instance, const std::string &scene = "white", bool even = true, double noise = 0,
                    int defects = 0) {
        entry = DeviceEntry::defaults(DeviceEntry::Model::Raw, "s");
        entry.instance = instance, entry.scene = scene, entry.evenLight = even, entry.noise = noise;
        entry.defects = defects;
        type = sensorTypeFor(instance);
        std::ostringstream errors;
        setup = sceneFor(entry, errors);
    }
    // The whole sensor at offset 0, 0, not sub-sampled.
    SensorGeometry full() const { return SensorGeometry::of(type, type.maxWidth, type.maxHeight, 0, 0, false); }
    std::vector<uint8_t> frame(const SensorGeometry &g, uint32_t exposure, uint8_t r = 32, uint8_t gr = 32,
                               uint8_t b = 32, uint32_t number = 1, uint32_t seed = 7) const {
        // The plane is rebuilt only when the window or seed changes. Because plane and planeSeed
        // are mutable, a const Sensor can still cache the plane between frames. The stuck sites
        // come from the same seed, so they match SensorPlane::stuckSites(type, defects, seed)
        // called directly.
        if (!plane || !(plane->geometry() == g) || planeSeed != seed) {
            plane = std::make_unique<SensorPlane>(type, setup, g, SensorPlane::stuckSites(type, entry.defects, seed));
            planeSeed = seed;
        }
        // The noise table is rebuilt on every call from the entry's noise level, the seed and the
        // full sensor width, so frames with equal seed and number come out identical.
        const NoiseTable noise(entry.noise, seed, type.maxWidth);
        std::vector<uint8_t> out(size_t(g.width) * size_t(g.height));
        FrameSynth::render(*plane, type, FrameScale::of(exposure, r, gr, b), noise, number, out.data());
        return out;
    }
    mutable std::unique_ptr<SensorPlane> plane;  // of the last window rendered
    mutable uint32_t planeSeed = 0;
};

// Mean of the sites of one mosaic position (row parity, column parity) in a frame.
double siteMean(const std::vector<uint8_t> &f, int width, int py, int px) {
    double sum = 0;
    size_t n = 0;
    // The height is derived from the frame size. Stepping by 2 from (py, px) visits only sites of
    // one mosaic position; for example (0, 1) gives the green sites of an RGGB sensor.
    const int height = int(f.size() / size_t(width));
    for (int y = py; y < height; y += 2)
        for (int x = px; x < width; x += 2) sum += f[size_t(y) * width + x], ++n;
    return sum / double(n);
}

}  // namespace

TEST(SensorCatalogTest, IdentitiesGiveTypeFrameAndPhase) {
    struct Case {
        const char *instance;
        int type, width, height;
        MosaicPhase phase;
    };
    const Case cases[] = {
        {"USB\\VID_0100&PID_0010\\1", 1, 1280, 1024, MosaicPhase::Rggb},
        {"USB\\VID_1578&PID_0076\\1", 2, 2048, 1536, MosaicPhase::Rggb},
        {"USB\\VID_FEA7&PID_3013\\1", 3, 1280, 1024, MosaicPhase::Rggb},
        {"USB\\VID_FEA7&PID_0020\\1", 4, 1600, 1200, MosaicPhase::Gbrg},
        {"USB\\VID_FEA7&PID_0031\\1", 5, 2048, 1536, MosaicPhase::Rggb},
        {"USB\\VID_FEA7&PID_0050\\1", 6, 2592, 1944, MosaicPhase::Grbg},
        {"USB\\VID_FEA7&PID_1301\\1", 3, 1280, 1024, MosaicPhase::Rggb},
        {"USB\\vid_fea7&pid_0030\\1", 0, 2592, 1944, MosaicPhase::Rggb},  // case matters
        {"USB\\VID_FEA7&PID_2113\\1", 0, 2592, 1944, MosaicPhase::Mono},
        {"VID_FEA7&PID_0050 VID_FEA7&PID_0020", 4, 1600, 1200, MosaicPhase::Gbrg},  // table order decides
    };
    for (const Case &c : cases) {
        const SensorType t = sensorTypeFor(c.instance);
        // The lowercase instance falls through to type 0, the same 2592 x 1944 frame that an
        // unmatched identity gets.
        EXPECT_EQ(t.deviceType, c.type) << c.instance;
        EXPECT_EQ(t.maxWidth, c.width) << c.instance;
        EXPECT_EQ(t.maxHeight, c.height) << c.instance;
        EXPECT_EQ(t.phase, c.phase) << c.instance;
    }
}

TEST(SimSensorTest, MosaicPhaseOfEachSensor) {
    // Under white light the three colours respond nearly alike (the sensor's factory trim),
    // so unequal gains tell the sites apart: red at 1.5, green at 1.0, blue at 0.5.
    struct Case {
        const char *instance;
        char sites[5];  // colour of (even, even), (even, odd), (odd, even), (odd, odd)
    };
    for (const Case &c : {Case{"USB\\VID_FEA7&PID_0030\\1", "RGGB"}, Case{"USB\\VID_FEA7&PID_0020\\1", "GBRG"},
                          Case{"USB\\VID_FEA7&PID_0050\\1", "GRBG"}, Case{"USB\\VID_FEA7&PID_0113\\1", "MMMM"}}) {
        const Sensor s(c.instance);
        const SensorGeometry g = SensorGeometry::of(s.type, 256, 256, 400, 300, false);
        const bool mono = c.sites[0] == 'M';
        // Mono sensors use equal gains. Colour sensors use 48, 32 and 16, which are 1.5, 1.0 and
        // 0.5 times the green gain of 32.
        const auto f = mono ? s.frame(g, 1000) : s.frame(g, 1000, 48, 32, 16);
        for (int i = 0; i < 4; ++i) {
            const double mean = siteMean(f, 256, i / 2, i % 2);
            const double expected = c.sites[i] == 'R'   ? 1.01 * 1.5
                                    : c.sites[i] == 'G' ? 1.0
                                    : c.sites[i] == 'B' ? 0.89 * 0.5
                                                        : 0.9 * (0.3 * 0.9 + 0.59 * 0.9 + 0.11 * 0.89) / 0.9;
            // Worked at exposure 1000: a green site expects 2.5 + 0.9 x 1.0 x 1000 x 0.15 = 137.5,
            // and a red site expects 2.5 + 0.9 x 1.515 x 150 = about 207.0, each within 2.
            EXPECT_NEAR(mean, 2.5 + 0.9 * expected * 1000 * 0.15, 2.0) << c.instance << " site " << i;
        }
    }
}

TEST(SimSensorTest, WindowsCutAndSubSampleTheSensor) {
    const Sensor s("USB\\VID_FEA7&PID_0030\\1", "page", false);
    const auto full = s.frame(s.full(), 1500);
    const int fw = s.type.maxWidth;
    for (auto [x0, y0] : {std::pair{100u, 50u}, {101u, 51u}}) {  // odd offsets start on the even site before
        const SensorGeometry g = SensorGeometry::of(s.type, 64, 32, x0, y0, false);
        const auto f = s.frame(g, 1500);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) ASSERT_EQ(f[y * 64 + x], full[(50 + y) * fw + 100 + x]) << x << "," << y;
    }
    const SensorGeometry half = SensorGeometry::of(s.type, 1024, 768, 0, 0, true);
    const auto f = s.frame(half, 1500);
    for (int y = 0; y < 768; y += 37)
        for (int x = 0; x < 1024; x += 13)
            ASSERT_EQ(f[y * 1024 + x], full[(2 * y + (y & 1)) * fw + 2 * x + (x & 1)]) << x << "," << y;
    // A window larger than half the sensor is not sub-sampled: it is read site by site.
    EXPECT_FALSE(SensorGeometry::of(s.type, s.type.maxWidth / 2 + 2, 768, 0, 0, true).subsampled);
    // A full-sensor window comes out the same geometry whether sub-sampling is asked for or not.
    EXPECT_EQ(SensorGeometry::of(s.type, 2048, 1536, 0, 0, true), SensorGeometry::of(s.type, 2048, 1536, 0, 0, false));
    // A window running past the sensor repeats its edge sites of the same colour.
    const SensorGeometry edge = SensorGeometry::of(s.type, 64, 4, 2040, 0, false);
    const auto e = s.frame(edge, 1500);
    // Output column 20 is sensor column 2060, past the edge, so it repeats 2046, the last even
    // column. Output column 21 repeats 2047.
    EXPECT_EQ(e[20], full[2046]);
    EXPECT_EQ(e[21], full[2047]);
}

TEST(SimSensorTest, ResponseIsMonotonicNearlyLinearAndSaturates) {
    const Sensor s("USB\\VID_FEA7&PID_0030\\1");
    const SensorGeometry g = SensorGeometry::of(s.type, 64, 64, 1000, 700, false);
    double last = 0;
    // Exposures from 2 to 6274 in steps of 128 must never darken the green sites, and the last
    // ones must reach 255.
    for (uint32_t e = 2; e < 6400; e += 128) {
        const double green = siteMean(s.frame(g, e), 64, 0, 1);
        EXPECT_GE(green, last);
        last = green;
    }
    EXPECT_EQ(last, 255.0);
    // Subtracting 2.5 from each mean leaves the part that scales with exposure, so doubling 500 to
    // 1000 must nearly double it.
    const double g1 = siteMean(s.frame(g, 500), 64, 0, 1) - 2.5, g2 = siteMean(s.frame(g, 1000), 64, 0, 1) - 2.5;
    EXPECT_NEAR(g2 / g1, 2.0, 0.04);
    // Each gain scales its own channel only.
    const auto base = s.frame(g, 800), redUp = s.frame(g, 800, 48, 32, 32), blueUp = s.frame(g, 800, 32, 32, 48);
    EXPECT_NEAR((siteMean(redUp, 64, 0, 0) - 2.5) / (siteMean(base, 64, 0, 0) - 2.5), 1.5, 0.03);
    // Raising only the red gain leaves the green and blue sites exactly as they were.
    EXPECT_EQ(siteMean(redUp, 64, 0, 1), siteMean(base, 64, 0, 1));
    EXPECT_EQ(siteMean(redUp, 64, 1, 1), siteMean(base, 64, 1, 1));
    EXPECT_GT(siteMean(blueUp, 64, 1, 1), siteMean(base, 64, 1, 1));
    EXPECT_EQ(siteMean(s.frame(g, 800, 0, 0, 0), 64, 0, 0), 2.0);  // black level
}

TEST(SimSensorTest, NoiseIsSeededAndZeroNoiseRepeatsFrames) {
    const Sensor quiet("USB\\VID_FEA7&PID_0030\\1", "page", false, 0);
    const SensorGeometry g = SensorGeometry::of(quiet.type, 256, 128, 512, 512, false);
    // With zero noise, frame numbers 1 and 2 render byte for byte alike.
    EXPECT_EQ(quiet.frame(g, 1200, 32, 32, 32, 1), quiet.frame(g, 1200, 32, 32, 32, 2));
    const Sensor noisy("USB\\VID_FEA7&PID_0030\\1", "white", true, 2.0);
    const auto a = noisy.frame(g, 800, 32, 32, 32, 1), b = noisy.frame(g, 800, 32, 32, 32, 2);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, noisy.frame(g, 800, 32, 32, 32, 1));  // same seed and frame: same picture
    double sum = 0, sum2 = 0;
    // Every second byte is sampled, and the spread of the differences is measured. Two independent
    // draws with standard deviation 2 differ with standard deviation 2 x sqrt(2), about 2.83,
    // which is checked within 0.4.
    for (size_t i = 0; i < a.size(); i += 2) {
        const double d = double(a[i]) - double(b[i]);
        sum += d, sum2 += d * d;
    }
    const double n = double(a.size() / 2);
    EXPECT_NEAR(std::sqrt(sum2 / n - (sum / n) * (sum / n)), 2.0 * std::sqrt(2.0), 0.4);
}

TEST(SimSensorTest, StuckSitesAreFixedOnTheSensorAndFarBrighter) {
    const Sensor s("USB\\VID_FEA7&PID_0030\\1", "dark", false, 2.0, 12);
    // Seed 7 matches the default seed of Sensor::frame, so these are the same sites that were
    // rendered.
    const auto sites = SensorPlane::stuckSites(s.type, 12, 7);
    ASSERT_EQ(sites.size(), 12u);
    const auto full = s.frame(s.full(), 4000);
    const int w = s.type.maxWidth;
    for (auto [x, y] : sites) {
        EXPECT_EQ(full[y * w + x], 255);
        // Neighbours two sites away have the same colour, and on the dark scene they stay below
        // 100 while the stuck site reads 255.
        EXPECT_LT(full[y * w + x - 2], 100);
        EXPECT_LT(full[(y + 2) * w + x], 100);
    }
    // In a window they stay where they are on the sensor.
    const auto [sx, sy] = sites[0];
    const SensorGeometry g =
        SensorGeometry::of(s.type, 64, 64, uint32_t(sx - 20) & ~1u, uint32_t(sy - 30) & ~1u, false);
    const auto f = s.frame(g, 4000);
    EXPECT_EQ(f[(sy - g.rowOffset) * 64 + sx - g.columnOffset], 255);
}

TEST(SimSensorTest, LightIsUnevenOrEven) {
    const Sensor uneven("USB\\VID_FEA7&PID_0030\\1", "white", false), even("USB\\VID_FEA7&PID_0030\\1", "white", true);
    const auto a = uneven.frame(uneven.full(), 1000), b = even.frame(even.full(), 1000);
    const int w = 2048;
    // Rounds down to the even cell and adds one column, so every probe reads a green site of the
    // same mosaic position.
    const auto at = [&](const std::vector<uint8_t> &f, int x, int y) { return int(f[(y & ~1) * w + (x & ~1) + 1]); };
    EXPECT_GT(at(a, 1024, 768), at(a, 8, 8) + 40);  // fall-off towards the corners
    // The lamp stands to the left of the page, which the sensor, turned a quarter turn
    // clockwise against it, sees along the top of its frame.
    EXPECT_GT(at(a, 1024, 100), at(a, 1024, 1436) + 10);
    // Left and right at mid-height stay within 3 of each other, because the light falls off only
    // across the other axis.
    EXPECT_NEAR(at(a, 200, 768), at(a, 1848, 768), 3);
    // Under even light, the centre and the corner differ by at most 1.
    EXPECT_NEAR(at(b, 1024, 768), at(b, 8, 8), 1);
}

TEST(SimSensorTest, ScenesDifferAsNamed) {
    const auto meanOf = [](const char *scene) {
        const Sensor s("USB\\VID_FEA7&PID_0030\\1", scene, false);
        const auto f = s.frame(SensorGeometry::of(s.type, 512, 384, 768, 576, false), 600);
        return std::array<double, 3>{siteMean(f, 512, 0, 0), siteMean(f, 512, 0, 1), siteMean(f, 512, 1, 1)};
    };
    const auto page = meanOf("page"), warm = meanOf("warm"), dark = meanOf("dark"), bright = meanOf("bright");
    // The warm scene's red-to-blue ratio is more than twice the page's.
    EXPECT_GT(warm[0] / warm[2], 2.0 * page[0] / page[2]);
    EXPECT_LT(dark[1], page[1] / 10);
    EXPECT_GT(bright[1], page[1] * 3);
    // The page has dark print on light paper: a wide spread of green levels.
    const Sensor s("USB\\VID_FEA7&PID_0030\\1", "page", true);
    const auto f = s.frame(s.full(), 1500);
    size_t ink = 0, paper = 0;
    // Ink counts sites below 40 and paper counts sites above 120. The page needs more than 1% ink
    // and a third paper.
    for (uint8_t v : f) ink += v<40, paper += v> 120;
    EXPECT_GT(ink, f.size() / 100);
    EXPECT_GT(paper, f.size() / 3);
}

TEST(SimSensorTest, TheLampLightsAnySceneAndOverridesTheScenesOwn) {
    const auto meanOf = [](const char *scene, const char *lamp) {
        Sensor s("USB\\VID_FEA7&PID_0030\\1", scene, true);
        s.entry.lamp = lamp;
        std::ostringstream errors;
        // The setup is rebuilt after the lamp is changed, because the constructor built it from
        // the entry as it was then.
        s.setup = sceneFor(s.entry, errors);
        const auto f = s.frame(SensorGeometry::of(s.type, 512, 384, 768, 576, false), 600);
        return std::array<double, 3>{siteMean(f, 512, 0, 0), siteMean(f, 512, 0, 1), siteMean(f, 512, 1, 1)};
    };
    const auto white = meanOf("white", ""), warm = meanOf("white", "warm"), bright = meanOf("white", "bright");
    EXPECT_GT(warm[0] / warm[2], 2.0 * white[0] / white[2]);
    EXPECT_GT(bright[1], white[1] * 3);
    const auto page = meanOf("page", ""), warmScene = meanOf("warm", ""), warmNormal = meanOf("warm", "normal");
    EXPECT_EQ(warmNormal, page);  // the warm scene is the page under the warm lamp
    // An empty lamp keeps the warm scene's own light, so it differs from the page.
    EXPECT_NE(warmScene, page);
}

// Brightness of a mosaic as automatic exposure measures it: the luma of five 320 x 240
// windows, red-first cells.
int exposureLevel(const std::vector<uint8_t> &m, int width, int height) {
    // Origins of the five 320 x 240 windows: the four corners, then the centre.
    const int corners[5][2] = {{256, 192}, {1536, 192}, {256, 1152}, {1536, 1152}, {864, 648}};
    int total = 0;
    for (auto [x0, y0] : corners) {
        long r = 0, g = 0, b = 0, n = 0;
        // Each cell is a 2 x 2 RGGB group, with red at its top left. Both loops stop before a cell
        // would run off the frame.
        for (int y = y0; y < y0 + 240 && y + 1 < height; y += 2)
            for (int x = x0; x < x0 + 320 && x + 1 < width; x += 2) {
                r += m[y * width + x], b += m[(y + 1) * width + x + 1], ++n;
                g += m[(y + 1) * width + x] + m[y * width + x + 1];
            }
        // The weights 306, 601 and 117 add up to 1024, so the shift by 10 makes them close to the
        // common luma weights 0.299, 0.587 and 0.114. The green sum covers two sites per cell, so
        // it is halved.
        total += int((306 * (r / n) + 601 * ((g / n) / 2) + 117 * (b / n)) >> 10);
    }
    return total / 5;
}

TEST(SimSensorTest, AutomaticExposureHasWorkOnEachScene) {
    // Exposure steps send 2 + 128 x step; the default is step 5, the normal band 120..155.
    const Sensor page("USB\\VID_FEA7&PID_0030\\1", "page", false, 2.0, 12),
        dark("USB\\VID_FEA7&PID_0030\\1", "dark", false, 2.0, 12),
        bright("USB\\VID_FEA7&PID_0030\\1", "bright", false, 2.0, 12);
    const auto levelAt = [&](const char *scene, int step) {
        const Sensor &s = scene == std::string("page") ? page : scene == std::string("dark") ? dark : bright;
        return exposureLevel(s.frame(s.full(), uint32_t(2 + 128 * step)), 2048, 1536);
    };
    EXPECT_LT(levelAt("page", 5), 100);
    int settled = -1;
    for (int step = 6; step < 30 && settled < 0; ++step)
        if (levelAt("page", step) >= 120) settled = levelAt("page", step) <= 155 ? step : 99;
    EXPECT_GE(settled, 8);
    EXPECT_LE(settled, 20);
    EXPECT_LT(levelAt("dark", 49), 70);  // too dark even at the end of the table
    EXPECT_GT(levelAt("bright", 5), 200);
    EXPECT_LT(levelAt("bright", 1), 155);
}

TEST(SimSensorTest, BadPixelDetectionFindsTheStuckSitesOnADarkFrame) {
    // The calibration's rule: a site 20 or more away from the mean of its same-colour
    // neighbours both across and down, at the calibration exposure of the device type.
    for (auto [instance, exposure] :
         {std::pair{"USB\\VID_FEA7&PID_0030\\1", 4000u}, {"USB\\VID_FEA7&PID_0020\\1", 255u}}) {
        const Sensor s(instance, "dark", false, 2.0, 12);
        const int w = s.type.maxWidth, h = s.type.maxHeight;
        const auto m = s.frame(s.full(), exposure);
        std::vector<std::pair<int, int>> found;
        // Rows and columns start at 2 and stop at size minus 4, so every neighbour two sites away
        // lies inside the frame.
        for (int y = 2; y <= h - 4; ++y)
            for (int x = 2; x <= w - 4; ++x) {
                const int v = m[y * w + x];
                const int across = (m[y * w + x - 2] + m[y * w + x + 2]) / 2;
                const int down = (m[(y - 2) * w + x] + m[(y + 2) * w + x]) / 2;
                if (std::abs(v - across) >= 20 && std::abs(v - down) >= 20) found.emplace_back(x, y);
            }
        auto expected = SensorPlane::stuckSites(s.type, 12, 7);
        // found fills in row order, so the expected sites are sorted by row, then column, before
        // they are compared.
        std::sort(expected.begin(), expected.end(),
                  [](auto a, auto b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
        EXPECT_EQ(found, expected) << instance;
    }
}

TEST(SimSensorTest, FastPathMatchesTheReference) {
    if (processorSimdLevel() < SimdLevel::Sse2) GTEST_SKIP() << "the processor runs the reference alone";
    std::mt19937 random(42);
    // The widths run from 2 up to 2048 and include 70, which is not a multiple of 16, so the fast
    // path's whole 16-byte steps and its leftover tail are both compared.
    for (int width : {2, 16, 70, 2048}) {
        const int height = 9;
        SensorGeometry g;
        g.width = width, g.height = height;
        std::vector<uint16_t> values(size_t(width) * height);
        // The values come from a fixed seed of 42, so a mismatch repeats on every run.
        for (auto &v : values) v = uint16_t(random());
        const SensorPlane plane(g, values, {0, uint32_t(values.size() - 1)});
        const NoiseTable noise(double(random() % 20), random(), width);
        const FrameScale scale =
            FrameScale::of(random() % 70000, uint8_t(random()), uint8_t(random()), uint8_t(random()));
        const SensorType type = sensorTypeFor("USB\\VID_FEA7&PID_0020\\1");
        std::vector<uint8_t> reference(values.size()), fast(values.size());
        FrameSynth::renderReference(plane, type, scale, noise, 3, reference.data());
#if ZEL_SIMD_X86
        FrameSynth::renderSse2(plane, type, scale, noise, 3, fast.data());
#endif
        EXPECT_EQ(reference, fast) << width;
    }
}

TEST(SceneImageTest, DecodesBmpAndRefusesBrokenFiles) {
    // A 2 x 2 24-bit bottom-up picture: bottom row blue, green; top row red, white.
    std::vector<uint8_t> bmp(54 + 16, 0);
    const auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = uint8_t(v >> (8 * i));
    };
    bmp[0] = 'B', bmp[1] = 'M';
    // Header fields in little-endian: file size at 2, pixel data offset 54 at 10, info header size
    // 40 at 14, width and height 2 at 18 and 22, one plane at 26 and 24 bits per pixel at 28.
    put32(2, uint32_t(bmp.size())), put32(10, 54), put32(14, 40), put32(18, 2), put32(22, 2);
    bmp[26] = 1, bmp[28] = 24;
    // The pixels are stored as blue, green, red, with the bottom row first. Each row has 6 bytes
    // of pixels padded to 8.
    const uint8_t pixels[16] = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0};
    std::copy(pixels, pixels + 16, bmp.begin() + 54);
    std::string why;
    auto image = SceneImage::decodeBmp(bmp, &why);
    ASSERT_TRUE(image) << why;
    // The decoder returns rows top-down in red, green, blue order: red, white, blue, green.
    EXPECT_EQ(image->rgb, (std::vector<uint8_t>{255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0}));
    auto truncated = bmp;
    // 60 bytes leave only 6 of the 16 pixel bytes.
    truncated.resize(60);
    EXPECT_FALSE(SceneImage::decodeBmp(truncated, &why));
    auto huge = bmp;
    put32(18, 0x7FFFFFFF);
    EXPECT_FALSE(SceneImage::decodeBmp(bmp, &why));
    // A JPEG that stops after its first marker is refused, and the reason given names JPEG.
    EXPECT_FALSE(SceneImage::decodeJpeg({0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3}, &why));
    EXPECT_NE(why.find("JPEG"), std::string::npos);
}

namespace {
// Built once and returned by reference. The tests that alter it take copies first.
const std::vector<uint8_t> &redBlueJpeg() {
    // 16 x 8, left half red, right half blue, quality 90, no chroma subsampling.
    static const std::vector<uint8_t> jpeg = {
        0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01,
        0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x03, 0x02, 0x02, 0x03, 0x03, 0x03, 0x03, 0x04,
        0x03, 0x03, 0x04, 0x05, 0x08, 0x05, 0x05, 0x04, 0x04, 0x05, 0x0A, 0x07, 0x07, 0x06, 0x08, 0x0C, 0x0A, 0x0C,
        0x0C, 0x0B, 0x0A, 0x0B, 0x0B, 0x0D, 0x0E, 0x12, 0x10, 0x0D, 0x0E, 0x11, 0x0E, 0x0B, 0x0B, 0x10, 0x16, 0x10,
        0x11, 0x13, 0x14, 0x15, 0x15, 0x15, 0x0C, 0x0F, 0x17, 0x18, 0x16, 0x14, 0x18, 0x12, 0x14, 0x15, 0x14, 0xFF,
        0xDB, 0x00, 0x43, 0x01, 0x03, 0x04, 0x04, 0x05, 0x04, 0x05, 0x09, 0x05, 0x05, 0x09, 0x14, 0x0D, 0x0B, 0x0D,
        0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
        0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
        0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0xFF, 0xC0, 0x00, 0x11,
        0x08, 0x00, 0x08, 0x00, 0x10, 0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF, 0xC4, 0x00,
        0x15, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x07, 0x08, 0xFF, 0xC4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xC4, 0x00, 0x15, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x07, 0xFF, 0xC4, 0x00, 0x14, 0x11, 0x01, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xDA, 0x00,
        0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00, 0x9D, 0x10, 0xC2, 0xA6, 0x02, 0x38, 0xC1,
        0xD1, 0xFF, 0xD9};
    return jpeg;
}
}  // namespace

TEST(SceneImageTest, DecodesJpeg) {
    const std::vector<uint8_t> &jpeg = redBlueJpeg();
    std::string why;
    auto image = SceneImage::decodeJpeg(jpeg, &why);
    ASSERT_TRUE(image) << why;
    ASSERT_EQ(image->width, 16);
    ASSERT_EQ(image->height, 8);
    // Row 3 at columns 2 and 13 lies well inside the left and right halves, and each pixel takes
    // three bytes.
    const uint8_t *left = &image->rgb[(3 * 16 + 2) * 3], *right = &image->rgb[(3 * 16 + 13) * 3];
    EXPECT_GT(left[0], 240);
    EXPECT_LT(left[2], 16);
    EXPECT_GT(right[2], 240);
    EXPECT_LT(right[0], 16);
}

TEST(SceneImageTest, AnUndecodableSceneFileIsReported) {
    const zel::test::ScratchDir scratch;
    DeviceEntry e = DeviceEntry::defaults(DeviceEntry::Model::Raw, "cam");
    e.scene = scratch.write("scene.jpg", "not a picture");
    std::ostringstream errors;
    // The file is read but cannot be decoded, so the setup has no scene. The error is prefixed
    // with the entry's section name.
    EXPECT_FALSE(sceneFor(e, errors).scene);
    EXPECT_NE(errors.str().find("[cam] scene:"), std::string::npos);
}

// Files from outside never stall or exhaust the process: a small JPEG declaring a huge
// picture is refused before anything is allocated, one cut short is refused, and only
// regular files are read (a folder or a FIFO in a scene's or a table's place).
TEST(SceneImageTest, OversizedTruncatedAndNonRegularFilesAreRefused) {
    std::vector<uint8_t> huge = redBlueJpeg();
    const uint8_t startOfFrame[] = {0xFF, 0xC0};
    // Finds the baseline start-of-frame marker. After the marker come a 2-byte length and a
    // precision byte, then height and width as big-endian 16-bit values.
    const size_t sof =
        size_t(std::search(huge.begin(), huge.end(), std::begin(startOfFrame), std::end(startOfFrame)) - huge.begin());
    // Makes sure bytes sof + 5 to sof + 8 exist before they are overwritten.
    ASSERT_LT(sof + 8, huge.size());
    huge[sof + 5] = huge[sof + 7] = 0x4E, huge[sof + 6] = huge[sof + 8] = 0x20;  // 20000 x 20000
    std::string why;
    EXPECT_FALSE(SceneImage::decodeJpeg(huge, &why));
    std::vector<uint8_t> cut = redBlueJpeg();
    // Dropping the last four bytes removes the end of the file.
    cut.resize(cut.size() - 4);
    EXPECT_FALSE(SceneImage::decodeJpeg(cut, &why));

    // The process id keeps concurrent test runs from sharing the directory.
    const auto dir = std::filesystem::temp_directory_path() / ("zel-scenes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "folder.jpg");
    // Opening a named pipe for reading can block until a writer appears, which is why it stands in
    // for a scene file and a table file.
    ASSERT_EQ(mkfifo((dir / "fifo.jpg").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir / "table.ini").c_str(), 0600), 0);
    for (const char *name : {"folder.jpg", "fifo.jpg"}) {
        EXPECT_FALSE(SceneImage::load((dir / name).string(), &why)) << name;
        std::ostringstream errors;
        EXPECT_TRUE(
            parseDeviceTable(std::string("[cam]\nmodel=raw\nscene=") + name + "\n", "t", dir.string(), errors).empty())
            << name;
        EXPECT_NE(errors.str().find("scene"), std::string::npos) << errors.str();
    }
    std::ostringstream errors;
    EXPECT_TRUE(loadDeviceTable((dir / "table.ini").string(), errors).empty());
    // A table path that is a named pipe, or one that is a directory, loads no entries.
    EXPECT_TRUE(loadDeviceTable(dir.string(), errors).empty());
    std::filesystem::remove_all(dir);
}
