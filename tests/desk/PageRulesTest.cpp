// The page work's plain parts: the page-turn watch on a scripted frame sequence (each page
// once, nothing after stopping), the settings and their defaults, which list entries a PDF
// takes, and a PDF stopped or failed without leaving a document.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "desk/PageSettings.h"
#include "desk/PageTurnWatcher.h"
#include "desk/PdfExport.h"
#include "platform/image/BmpWriter.h"
#include "tests/pages/PageFixtures.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Wait.h"

namespace zel::desk {
namespace {

// The BMP file image of a 256 x 192 grab, bottom row first as the library writes it: page
// 1 or 2 (two different patterns), or the picture of a turn (blocks that swap black and
// white at every look).
// Every look also changes one pixel, as sensor noise would, so that no two looks are the
// same frame (a repeated frame is fed once a second only).
std::vector<uint8_t> grabOf(int page, int look) {
    constexpr int width = 256, height = 192;
    const image::BitmapInfoHeader info = image::BitmapInfoHeader::forPicture(width, height, 24);
    std::vector<uint8_t> file = image::bmpFileHead(info, {});
    const size_t start = file.size();
    file.resize(start + size_t(width) * height * 3);
    uint8_t *pixels = file.data() + start;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t *p = pixels + (size_t(y) * width + x) * 3;
            const int v = page == 1   ? ((x / 32 + y / 32) % 2) * 200 + 30
                          : page == 2 ? (x * 255 / width)
                                      : ((x / 8 + y / 8 + look) % 2) * 255;
            p[0] = p[1] = p[2] = uint8_t(v);
        }
    // One pixel 64 levels off in every colour: its 8 x 8 block's mean moves by one level.
    uint8_t *noisy = pixels + size_t(look % (width * height)) * 3;
    for (int c = 0; c < 3; ++c) noisy[c] = uint8_t(noisy[c] < 128 ? noisy[c] + 64 : noisy[c] - 64);
    return file;
}

TEST(PageTurnWatcher, CapturesEachPageOnceAndStopsForGood) {
    // 20 looks at page 1, 8 at a turn, then page 2 for good; the looks are at least 50 ms
    // apart, so each page lies still for a second or more (still time here 150 ms).
    std::atomic<int> looks{0}, pages{0};
    PageTurnWatcher watcher(
        [&](CaptureContext *context) {
            const int n = looks++;
            const std::vector<uint8_t> file = grabOf(n < 20 ? 1 : n < 28 ? 3 : 2, n);
            std::copy(file.begin(), file.end(), context->bmpBuffer);
            context->bmpBytes = int(file.size());
            return true;
        },
        [&] { ++pages; });
    pages::TurnSettings settings;
    settings.stillTime = std::chrono::milliseconds(150);
    watcher.start(settings);
    EXPECT_TRUE(watcher.running());
    ASSERT_TRUE(test::waitUntil([&] { return looks >= 60; }));
    watcher.stop();
    EXPECT_FALSE(watcher.running());
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(watcher.pagesSeen(), 2);
    const int after = looks;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(looks, after);
}

TEST(PageTurnWatcher, NoFrameNoPage) {
    std::atomic<int> looks{0}, pages{0};
    PageTurnWatcher watcher(
        [&](CaptureContext *) {
            ++looks;
            return false;
        },
        [&] { ++pages; });
    watcher.start({});
    ASSERT_TRUE(test::waitUntil([&] { return looks >= 5; }));
    watcher.stop();
    EXPECT_EQ(pages, 0);
}

TEST(PageSettings, ValuesAndDefaults) {
    test::ScratchDir dir;
    struct Case {
        const char *ini;
        int stillTimeMs, dotsPerInch;
    };
    for (const Case c :
         {Case{"", 600, 300}, Case{"[Pages]\nStillTime=250\nDpi=600\n", 250, 600},
          Case{"[Pages]\nStillTime=50\nDpi=0\n", 600, 300}, Case{"[Pages]\nStillTime=12abc\nDpi=70000\n", 600, 300}}) {
        const std::string file = dir.write("settings.ini", c.ini);
        const PageSettings settings = readPageSettings(file);
        EXPECT_EQ(settings.stillTimeMs, c.stillTimeMs) << c.ini;
        EXPECT_EQ(settings.dotsPerInch, c.dotsPerInch) << c.ini;
    }
}

TEST(PdfExport, JpegPicturesArePagesOthersAreLeftOut) {
    const PdfPages split =
        pdfPagesOf({"Photos\\01.jpg", "Photos\\02.bmp", "/home/u/a.JPEG", "Photos\\03.Jpg", "Photos\\jpg"});
    EXPECT_EQ(split.pages, (std::vector<std::string>{"Photos\\01.jpg", "/home/u/a.JPEG", "Photos\\03.Jpg"}));
    EXPECT_EQ(split.leftOut, (std::vector<std::string>{"Photos\\02.bmp", "Photos\\jpg"}));
}

TEST(PdfExport, StoppedOrFailedWorkWritesNoDocument) {
    test::ScratchDir dir;
    const std::string page = dir / "page.jpg", document = dir / "book.pdf";
    test::writeBytes(page, test::makeJpeg(64, 48, 3));
    const auto noProgress = [](int, int) {};

    PdfOutcome outcome = PdfExport::run({{page}, document, 300, ""}, noProgress, [] { return true; });
    EXPECT_FALSE(outcome.written);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(std::filesystem::exists(document));

    // A page that is not there fails the whole document; an old one stays as it was.
    std::ofstream(document) << "old";
    outcome = PdfExport::run({{page, dir / "missing.jpg"}, document, 300, ""}, noProgress, [] { return false; });
    EXPECT_FALSE(outcome.written);
    EXPECT_FALSE(outcome.stopped);
    EXPECT_NE(outcome.message.find("生成PDF文档失败"), std::string::npos) << outcome.message;
    EXPECT_EQ(test::fileBytes(document), (std::vector<uint8_t>{'o', 'l', 'd'}));

    outcome = PdfExport::run({{page}, document, 300, ""}, noProgress, [] { return false; });
    EXPECT_TRUE(outcome.written) << outcome.message;
    EXPECT_NE(outcome.message.find("1页"), std::string::npos) << outcome.message;
}

TEST(PdfExport, RunsOnItsOwnThreadAndReportsTheEnd) {
    test::ScratchDir dir;
    const std::string page = dir / "page.jpg";
    test::writeBytes(page, test::makeJpeg(64, 48, 3));
    PdfExport work;
    std::atomic<bool> ended{false}, written{false};
    ASSERT_TRUE(work.start(
        {{page, page}, dir / "two.pdf", 200, ""}, [](int, int) {},
        [&](const PdfOutcome &o) {
            written = o.written;
            ended = true;
        }));
    ASSERT_TRUE(test::waitUntil([&] { return ended.load(); }));
    EXPECT_TRUE(written);
    EXPECT_TRUE(std::filesystem::exists(dir / "two.pdf"));
    EXPECT_FALSE(work.running());
}

}  // namespace
}  // namespace zel::desk
