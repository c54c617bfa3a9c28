// Camera-button captures through the exports, on simulated cameras whose button the test
// presses: one file per press however long the button is held, the capture number shared
// by all cameras, the page mode's names, crop, callback and precedence.
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "camlib/output/StillNames.h"
#include "platform/text/CodePage.h"
#include "tests/camlib/CamlibFixture.h"
#include "tests/camlib/JpegDecode.h"
#include "tests/camlib/calib/CurrentDirectory.h"

namespace zel::camlib::test {
namespace {

// Collects bare file names, not paths, into a sorted set, so comparisons ignore the order in which
// the directory lists them.
std::set<std::string> filesIn(const char *folder) {
    std::set<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// Frame callback whose context is the std::atomic<int> slot it counts into; press waits on these
// counts.
void countFrame(BYTE *, uintptr_t, void *context) { ++*static_cast<std::atomic<int> *>(context); }

// Gathers what the page callback reports. The lock guards both fields, which the callback fills
// and the test reads afterwards.
struct Pages {
    std::mutex lock;
    std::vector<std::string> names;
    bool picture = true;
};
// picture stays true only while every call so far passed a non-null picture; names keeps the order
// of the calls.
void pageDone(BYTE *picture, const char *name, void *context) {
    auto *p = static_cast<Pages *>(context);
    std::lock_guard lock(p->lock);
    p->names.push_back(name);
    p->picture = p->picture && picture;
}

class ButtonCaptureTest : public CamlibTest {
protected:
    // The temporary current directory keeps the relative "scan" folder to this test. Resetting the
    // shared capture number makes the first numbered file 00001.
    void SetUp() override {
        dir_.emplace();
        resetCaptureNumber();
        std::filesystem::create_directory("scan");
    }
    // The base teardown uninitialises the cameras before the working directory is restored, so no
    // camera is still open when the folder is left.
    void TearDown() override {
        CamlibTest::TearDown();
        dir_.reset();
    }

    // A streaming 640 x 480 camera; its frames counted in frames_[slot].
    HANDLE startCamera(int index, int slot) {
        HANDLE h = nullptr;
        EXPECT_EQ(open(index, &h), XQ_OK);
        info_.gainRed = info_.gainGreen = info_.gainBlue = 32;
        info_.exposure = 10;
        XQ_SetCapInfo(h, &info_);
        XQ_SetFrameCallBack(h, countFrame, &frames_[slot]);
        EXPECT_EQ(XQ_StartView(h, "", 0, 0, 0, 320, 240, fakeWindow(), 0), XQ_OK);
        return h;
    }
    // Holds the button over many frames of the camera, then lets it go.
    void press(const std::string &path, int slot, const std::string &file) {
        // Waits for the file, then for more than 10 further frames with the button still down, so
        // a second file from the same hold would show. After release it waits 3 more frames so the
        // next press is seen as a new one.
        ASSERT_TRUE(sim::pressButton(path));
        EXPECT_TRUE(eventually([&] { return std::filesystem::exists(file); })) << file;
        const int seen = frames_[slot];
        EXPECT_TRUE(eventually([&] { return frames_[slot] > seen + 10; }));
        ASSERT_TRUE(sim::releaseButton(path));
        const int released = frames_[slot];
        EXPECT_TRUE(eventually([&] { return frames_[slot] > released + 3; }));
    }

    // Optional, so the directory change can start in SetUp and end after the cameras close in
    // TearDown.
    std::optional<TemporaryCurrentDirectory> dir_;
    // One counter per slot: slot 0 for the first camera, 1 for the second.
    std::atomic<int> frames_[2] = {0, 0};
};

}  // namespace

TEST_F(ButtonCaptureTest, NumberedCapturesShareOneCounterAndHoldingWritesOneFile) {
    const std::string first = attachSimulated("USB\\VID_FEA7&PID_0030\\1");
    const std::string second = attachSimulated("USB\\VID_FEA7&PID_0030\\2");
    HANDLE a = startCamera(1, 0), b = startCamera(2, 1);
    // Both cameras poll their buttons at once; a press on one is one capture.
    ASSERT_EQ(XQ_GetTrigger(a, 1, 1, "scan\\", 90), XQ_OK);
    ASSERT_EQ(XQ_GetTrigger(b, 1, 0, "scan\\", 90), XQ_OK);
    // Numbers run across cameras: a's press makes 00001, b's press 00002, and a's next press
    // 00003.
    press(first, 0, "scan/00001.jpg");
    press(second, 1, "scan/00002.bmp");
    press(first, 0, "scan/00003.jpg");
    XQ_StopView(a);
    XQ_StopView(b);
    EXPECT_EQ(filesIn("scan"), (std::set<std::string>{"00001.jpg", "00002.bmp", "00003.jpg"}));
    const Decoded jpeg = decode("scan/00001.jpg");
    EXPECT_EQ(jpeg.width, 640);
    EXPECT_EQ(jpeg.height, 480);
    // 54 header bytes plus 640 x 480 x 3 colour bytes, 921654 in all: an uncompressed 24-bit
    // picture of the full frame.
    EXPECT_EQ(std::filesystem::file_size("scan/00002.bmp"), 54u + 640u * 480u * 3u);
}

TEST_F(ButtonCaptureTest, PageModeNamesThePagesCropsAndCallsBackBeforeTheNumberedMode) {
    // Runs once for JPEG (1) and once for BMP (0); SCOPED_TRACE labels any failure with its pass.
    for (const int jpeg : {1, 0}) {
        SCOPED_TRACE(jpeg);
        const std::string path = attachSimulated("USB\\VID_FEA7&PID_0030\\1");
        HANDLE h = startCamera(1, 0);
        Pages pages;
        ASSERT_EQ(XQ_GetTrigger(h, 1, 1, "scan\\", 90), XQ_OK);
        // Page mode is set after the numbered trigger and still takes precedence: only page names
        // appear in the folder.
        ASSERT_EQ(XQ_SetTriggerJVR(h, 1, jpeg, "scan\\", pageDone, &pages, 150), XQ_OK);
        // Pages are numbered from 7, so the two presses write pages 7 and 8.
        ASSERT_EQ(XQ_SetTriggerIdxJVR(h, 7), XQ_OK);
        // Corners 500,350 and 100,50 give the 400 x 300 crop that is checked below.
        XQ_SetPageRect(h, 500, 350, 100, 50);
        XQ_SetShowPageRect(h, 1);
        const std::string ext = jpeg ? ".jpg" : ".bmp";
        // The page names are built in UTF-8 and converted to the ANSI code page, the form in which
        // the files and the callback names are compared.
        const std::string page7 = text::utf8ToAcp("\u7B2C 7 \u9875") + ext,
                          page8 = text::utf8ToAcp("\u7B2C 8 \u9875") + ext;
        press(path, 0, "scan/" + page7);
        press(path, 0, "scan/" + page8);
        XQ_StopView(h);
        EXPECT_EQ(filesIn("scan"), (std::set<std::string>{page7, page8}));
        {
            std::lock_guard lock(pages.lock);
            // The callback gets the folder exactly as it was passed, backslash included, joined to
            // the page name.
            EXPECT_EQ(pages.names, (std::vector<std::string>{"scan\\" + page7, "scan\\" + page8}));
            EXPECT_TRUE(pages.picture);
        }
        if (jpeg) {
            const Decoded d = decode("scan/" + page7);
            EXPECT_EQ(d.width, 400);
            EXPECT_EQ(d.height, 300);
        } else {
            // 54 + 400 x 300 x 3 = 360054 bytes, so the BMP holds only the crop.
            EXPECT_EQ(std::filesystem::file_size("scan/" + page7), 54u + 400u * 300u * 3u);
        }
        // Each pass closes the camera, drops the simulated device and empties the folder, so the
        // next pass starts on its own.
        XQ_Uninitialize(h);
        dev::DeviceManager::instance().clear();
        std::filesystem::remove_all("scan");
        std::filesystem::create_directory("scan");
    }
}

}  // namespace zel::camlib::test
