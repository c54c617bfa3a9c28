// zelcam pdf, tried as a user does: pages taken with still become one PDF whose pages are the
// very JPEG files, sized by --dpi; bad pictures and existing documents are refused without
// writing anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ZelcamRun.h"

namespace zel::tools::test {
namespace {

namespace fs = std::filesystem;

// The fixture gives each test a work folder that already holds page-001.jpg to page-003.jpg, taken
// with the raw simulated camera.
class ZelcamPdfTest : public ::testing::Test {
protected:
    ScratchFolder folder_;
    fs::path dir_ = fs::path(folder_.path("work"));
    std::string raw_ = folder_.table("model=raw");
    void SetUp() override {
        // Skipping in SetUp also skips the test body, so no test runs without pdfimages and
        // pdfinfo.
        if (!haveProgram("pdfimages") || !haveProgram("pdfinfo")) GTEST_SKIP() << "poppler's tools are not installed";
        fs::create_directories(dir_);
        const Result pages = zelcam("still --size 640x480 --count 3 --out page.jpg", raw_, dir_.string());
        ASSERT_EQ(pages.status, 0) << pages.out;
    }
    // The command runs in dir_, so bare file names in args resolve inside the work folder.
    Result pdf(const std::string &args) { return zelcam("pdf " + args, raw_, dir_.string()); }
};

TEST_F(ZelcamPdfTest, PagesAreTheTakenJpegsInOrder) {
    // The pictures are given out of their numeric order, to show that the pages follow the order
    // of the arguments.
    const SplitResult run =
        zelcamSplit("pdf --out book.pdf --dpi 200 --json page-003.jpg page-001.jpg page-002.jpg", raw_, dir_.string());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("{\"command\":\"pdf\",\"status\":0,\"files\":[{\"name\":\"book.pdf\""), std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("wrote book.pdf"), std::string::npos) << run.err;
    const std::string info = outputOf("pdfinfo '" + (dir_ / "book.pdf").string() + "'");
    ASSERT_FALSE(info.empty());
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    // The stored pictures are upright, 480 x 640 pixels. At 200 dpi that gives 480 / 200 × 72 =
    // 172.8 by 640 / 200 × 72 = 230.4 points.
    EXPECT_NE(info.find("Page size:       172.8 x 230.4 pts"), std::string::npos) << info;
    // With -j, pdfimages writes each embedded JPEG as out-000.jpg, out-001.jpg and so on.
    // Comparing bytes shows that every page is the original file, unchanged.
    ASSERT_TRUE(succeeds("pdfimages -j '" + (dir_ / "book.pdf").string() + "' '" + (dir_ / "out").string() + "'"));
    const char *order[] = {"page-003.jpg", "page-001.jpg", "page-002.jpg"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fileContents(dir_ / ("out-00" + std::to_string(i) + ".jpg")), fileContents(dir_ / order[i]))
            << order[i];
}

TEST_F(ZelcamPdfTest, WritesTheDensityIntoThePictures) {
    const Result run = pdf("--out book.pdf --dpi 400 --write-density page-001.jpg");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string page = fileContents(dir_ / "page-001.jpg");
    // These are JFIF header offsets: bytes 6 to 10 hold "JFIF\0", byte 13 holds the density unit,
    // and bytes 14 and 15 hold the horizontal density, high byte first.
    ASSERT_EQ(page.compare(6, 5, std::string("JFIF\0", 5)), 0);
    EXPECT_EQ(page[13], 1);  // dots per inch
    EXPECT_EQ((uint8_t(page[14]) << 8 | uint8_t(page[15])), 400);
    ASSERT_TRUE(succeeds("pdfimages -j '" + (dir_ / "book.pdf").string() + "' '" + (dir_ / "out").string() + "'"));
    // The picture is read after the run, so the document must hold the rewritten file with its new
    // density, not the one taken earlier.
    EXPECT_EQ(fileContents(dir_ / "out-000.jpg"), page);
}

TEST_F(ZelcamPdfTest, RefusesWithoutWriting) {
    std::ofstream(dir_ / "note.jpg") << "not a picture";
    std::ofstream(dir_ / "old.pdf") << "an earlier document";
    // Status 2 marks command-line errors and status 1 marks problems with the files. Either way,
    // nothing may be written.
    const struct {
        std::string args;
        int status;
        std::string message;
    } cases[] = {
        {"--out book.pdf", 2, "no pictures given"},
        {"--out book.pdf page-001.jpg note.jpg", 1, "note.jpg: not a JPEG picture"},
        {"--out book.pdf page-001.jpg missing.jpg", 1, "missing.jpg"},
        {"--out old.pdf page-001.jpg", 1, "could not write old.pdf: the file exists"},
        {"--out book.pdf --dpi 0 page-001.jpg", 2, "bad value '0' for --dpi"},
        {"--out book.pdf --ocr ../eng page-001.jpg", 1, "not a list of text languages"},
    };
    for (const auto &c : cases) {
        const Result run = pdf(c.args);
        EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.args << "\n" << run.out;
        // book.pdf must not exist after any refusal, including those found only after the pictures
        // were read.
        EXPECT_FALSE(fs::exists(dir_ / "book.pdf")) << c.args;
        // The existing document must be kept byte for byte, not replaced.
        EXPECT_EQ(fileContents(dir_ / "old.pdf"), "an earlier document");
    }
}

TEST_F(ZelcamPdfTest, ReadsTheTextOfEachPage) {
    // A page takes seconds: one is enough to show the progress (the text layer itself is
    // checked with printed words in the library's tests).
    const Result run = pdf("--out book.pdf --ocr eng page-001.jpg");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("[1/1] read "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" words on page-001.jpg"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace zel::tools::test
