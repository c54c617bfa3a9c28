// The preview read back from the window's pixels (zel_window_pixels): the camera's picture
// upright in the preview rectangle, nothing outside it, and the one outline, scaled, clipped
// and normalised, exactly on the pixels where it belongs. The scene is a picture the sensor
// shows red at the top and blue below, so no pixel of it is black like the outline.
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "camlib/output/BmpWriter.h"
#include "tests/camlib/CamlibFixture.h"
#include "tests/camlib/calib/CurrentDirectory.h"
#include "zel/window.h"

namespace zel::camlib::test {
namespace {

constexpr int kWindowW = 400, kWindowH = 300;
// The camera's 640 x 480 picture shown at half size at (20, 10).
constexpr int kPreviewX = 20, kPreviewY = 10, kPreviewW = 320, kPreviewH = 240;

struct Box {
    int x1, y1, x2, y2;
};

struct OutlineCase {
    const char *name;
    bool showSnap;
    Box snap;
    bool showPage;
    Box page;
    int scrollX, scrollY;        // XQ_SetScrollOffset, or 0, 0 to keep the view's position
    std::optional<Box> outline;  // in window pixels; none when nothing is drawn
};
void PrintTo(const OutlineCase &c, std::ostream *os) { *os << c.name; }

void countFrame(BYTE *, uintptr_t, void *context) { ++*static_cast<std::atomic<int> *>(context); }

bool black(uint32_t argb) { return (argb & 0xFF) < 24 && (argb >> 8 & 0xFF) < 24 && (argb >> 16 & 0xFF) < 24; }

// The pixels of an outline drawn with lines from corner to corner, inside the window.
std::set<std::pair<int, int>> outlinePixels(const Box &b) {
    std::set<std::pair<int, int>> pixels;
    auto add = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < kWindowW && y < kWindowH) pixels.insert({x, y});
    };
    for (int x = b.x1; x <= b.x2; ++x) add(x, b.y1), add(x, b.y2);
    for (int y = b.y1; y <= b.y2; ++y) add(b.x1, y), add(b.x2, y);
    return pixels;
}

class PreviewPixelsTest : public CamlibTest, public ::testing::WithParamInterface<OutlineCase> {
protected:
    void SetUp() override {
        dir_.emplace();
        // The scene is the upright view, which the 2048 x 1536 sensor sees turned a quarter
        // turn clockwise: its left 7 of 48 columns are the top 224 rows of the sensor, red
        // across the 640 x 480 frame at the sensor's top-left corner, the rest blue.
        // Blue-green-red pixels.
        const int w = 48, h = 64;
        std::vector<uint8_t> scene(size_t(w) * h * 3, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) scene[(size_t(y) * w + x) * 3 + (x < 7 ? 2 : 0)] = 255;
        ASSERT_TRUE(writeBmp(scene.data(), "scene.bmp", w, h, 24));
        attachSimulated("USB\\VID_FEA7&PID_0030\\1", (dir_->path() / "scene.bmp").string());
        ASSERT_EQ(open(1, &h_), XQ_OK);
        info_.gainRed = info_.gainGreen = info_.gainBlue = 32;
        info_.exposure = 10;
        XQ_SetCapInfo(h_, &info_);
        XQ_SetFrameCallBack(h_, countFrame, &frames_);
        window_ = zel_create_window(kWindowW, kWindowH);
        ASSERT_NE(window_, nullptr);
        background_ = pixels();
    }
    void TearDown() override {
        CamlibTest::TearDown();
        if (window_) zel_destroy_window(window_);
        dir_.reset();
    }
    std::vector<uint32_t> pixels() {
        std::vector<uint32_t> argb(size_t(kWindowW) * kWindowH);
        zel_window_pixels(window_, argb.data(), kWindowW, kWindowH);
        return argb;
    }
    // Runs the view until frames drawn after the settings are on the window, then stops it.
    std::vector<uint32_t> drawn() {
        const int seen = frames_;
        EXPECT_TRUE(eventually([&] { return frames_ > seen + 3; }));
        EXPECT_EQ(XQ_StopView(h_), XQ_OK);
        return pixels();
    }

    std::optional<TemporaryCurrentDirectory> dir_;
    HANDLE h_ = nullptr;
    HWND window_ = nullptr;
    std::atomic<int> frames_{0};
    std::vector<uint32_t> background_;
};

}  // namespace

TEST_P(PreviewPixelsTest, PictureAndOutlineWhereTheyBelong) {
    const OutlineCase c = GetParam();
    XQ_SetSnapRect(h_, c.snap.x1, c.snap.y1, c.snap.x2, c.snap.y2);
    XQ_SetPageRect(h_, c.page.x1, c.page.y1, c.page.x2, c.page.y2);
    XQ_SetShowSnapRect(h_, c.showSnap);
    XQ_SetShowPageRect(h_, c.showPage);
    ASSERT_EQ(XQ_StartView(h_, "", 0, kPreviewX, kPreviewY, kPreviewW, kPreviewH, window_, 0), XQ_OK);
    if (c.scrollX || c.scrollY) XQ_SetScrollOffset(h_, c.scrollX, c.scrollY);
    const std::vector<uint32_t> p = drawn();
    const int left = c.scrollX || c.scrollY ? -c.scrollX : kPreviewX;
    const int top = c.scrollX || c.scrollY ? -c.scrollY : kPreviewY;

    const std::set<std::pair<int, int>> expected =
        c.outline ? outlinePixels(*c.outline) : std::set<std::pair<int, int>>{};
    std::set<std::pair<int, int>> found;
    for (int y = 0; y < kWindowH; ++y)
        for (int x = 0; x < kWindowW; ++x) {
            const uint32_t v = p[size_t(y) * kWindowW + x];
            const bool inside = x >= left && x < left + kPreviewW && y >= top && y < top + kPreviewH;
            if (black(v)) {
                found.insert({x, y});
            } else if (!inside) {
                EXPECT_EQ(v, background_[size_t(y) * kWindowW + x]) << x << "," << y;
            }
        }
    EXPECT_EQ(found, expected);

    // The picture upright and at half size: red at the top of the preview, blue from the
    // preview's row 112 (the frame's row 224) down.
    const int x = left + kPreviewW * 3 / 5;
    int firstBlue = -1;
    for (int row = std::max(0, -top); row < kPreviewH && top + row < kWindowH; ++row) {
        const uint32_t v = p[size_t(top + row) * kWindowW + x];
        const int r = v >> 16 & 0xFF, b = v & 0xFF;
        if (black(v)) continue;
        if (firstBlue < 0 && b - r > 60) firstBlue = row;
        if (firstBlue < 0) EXPECT_GT(r - b, 60) << x << "," << top + row << " " << std::hex << v;
        else EXPECT_GT(b - r, 60) << x << "," << top + row << " " << std::hex << v;
    }
    EXPECT_NEAR(firstBlue, 112, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, PreviewPixelsTest,
    ::testing::Values(
        // Picture pixels to window pixels: half size, then the preview's corner (20, 10).
        OutlineCase{"PageScaledIntoThePreview", false, {}, true, {100, 50, 400, 300}, 0, 0, Box{70, 35, 220, 160}},
        OutlineCase{
            "SnapBeforePage", true, {200, 100, 600, 400}, true, {100, 50, 400, 300}, 0, 0, Box{120, 60, 320, 210}},
        OutlineCase{"SnapNormalised", true, {600, 400, 200, -20}, false, {}, 0, 0, Box{120, 10, 320, 210}},
        OutlineCase{
            "PageClippedToThePreviewsLastPixel", false, {}, true, {0, 0, 4000, 4000}, 0, 0, Box{20, 10, 339, 249}},
        OutlineCase{"EmptySnapDrawsNothing", true, {300, 100, 300, 400}, true, {100, 50, 400, 300}, 0, 0, std::nullopt},
        OutlineCase{"EmptyPageIsALine", false, {}, true, {300, 100, 300, 400}, 0, 0, Box{170, 60, 170, 210}},
        OutlineCase{"NothingShown", false, {}, false, {}, 0, 0, std::nullopt},
        // Scrolled by (40, 20): the preview's corner at (-40, -20).
        OutlineCase{"ScrolledPage", false, {}, true, {100, 50, 400, 300}, 40, 20, Box{10, 5, 160, 130}}));

}  // namespace zel::camlib::test
