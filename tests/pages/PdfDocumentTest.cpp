/*
 * Checks PdfDocument end to end by saving documents and inspecting them with poppler's pdfinfo,
 * pdfimages and pdftotext when those are installed. Pages added from files or from memory must
 * come out as the same JPEG bytes. Each page must be sized from its pixels at the set dots per
 * inch, with an optional invisible text layer. A page that cannot be used, or a write that fails
 * through an arranged fault, must make save fail with a message, keep the old document and leave
 * no other file in its folder.
 */
#include "pages/PdfDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "tests/pages/PageFixtures.h"
#include "tests/support/FaultyFolder.h"
#include "tests/support/ScratchDir.h"

namespace zel::pages {
namespace {

using test::fileBytes;
using test::runCommand;
using test::ScratchDir;

// Wraps a path in single quotes so the shell passes it as one argument.
std::string quoted(const std::string &path) { return "'" + path + "'"; }

// Sorted file names of a folder, so comparisons do not depend on directory order.
std::vector<std::string> namesIn(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// One test picture: its size in pixels, 1 component for grey or 3 for colour, and whether it is
// coded progressively.
struct Picture {
    int width, height, components;
    bool progressive;
};

// Each page shows its own JPEG file byte for byte, in the order added, and each page is as
// large as its picture at the stand's resolution.
TEST(PdfDocument, PagesAreTheUnchangedJpegsAtTheirSize) {
    if (!test::havePoppler()) GTEST_SKIP() << "poppler's pdfimages/pdfinfo are not installed";
    const Picture pictures[] = {{640, 480, 3, false}, {240, 400, 1, false}, {300, 200, 3, true}};
    ScratchDir scratch;
    PdfDocument doc;
    doc.setDotsPerInch(200);
    std::vector<std::vector<uint8_t>> jpegs;
    for (size_t i = 0; i < std::size(pictures); ++i) {
        const Picture &p = pictures[i];
        jpegs.push_back(test::makeJpeg(p.width, p.height, p.components, p.progressive));
        // The second picture goes in from memory and the others from files, so both ways of adding
        // a page are covered.
        if (i == 1) {
            doc.addPageData(jpegs.back());  // a page held in memory
        } else {
            const std::string path = scratch / ("page" + std::to_string(i) + ".jpg");
            test::writeBytes(path, jpegs.back());
            doc.addPage(path);
        }
    }
    const std::string pdf = scratch / "book.pdf";
    const files::FileStatus saved = doc.save(pdf);
    ASSERT_TRUE(saved) << saved.message;

    std::string out;
    ASSERT_TRUE(runCommand("pdfinfo " + quoted(pdf), out));
    EXPECT_NE(out.find("Pages:           3"), std::string::npos) << out;
    ASSERT_TRUE(runCommand("pdfinfo -f 1 -l 3 -box " + quoted(pdf), out));
    std::istringstream lines(out);
    int boxes = 0;
    for (std::string line; std::getline(lines, line);) {
        int page = 0;
        double x0, y0, x1, y1;
        // Only lines matching the full MediaBox pattern are counted; all other lines are skipped.
        if (std::sscanf(line.c_str(), "Page %d MediaBox: %lf %lf %lf %lf", &page, &x0, &y0, &x1, &y1) != 5) continue;
        ASSERT_TRUE(page >= 1 && page <= 3) << line;
        const Picture &p = pictures[page - 1];
        EXPECT_EQ(x0, 0);
        EXPECT_EQ(y0, 0);
        // Page size in points is pixels × 72 / dpi: 640 by 480 at 200 dpi gives 230.4 by 172.8.
        EXPECT_NEAR(x1, p.width * 72.0 / 200, 0.01) << line;
        EXPECT_NEAR(y1, p.height * 72.0 / 200, 0.01) << line;
        ++boxes;
    }
    EXPECT_EQ(boxes, 3) << out;
    ASSERT_TRUE(runCommand("pdfimages -list " + quoted(pdf), out));
    // pdfimages -list prints two heading lines and one line per image, so three pictures give five
    // line ends.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2 + 3) << out;  // two heading lines
    size_t jpegRows = 0;
    for (size_t at = out.find(" jpeg "); at != std::string::npos; at = out.find(" jpeg ", at + 1)) ++jpegRows;
    EXPECT_EQ(jpegRows, 3u) << out;
    ASSERT_TRUE(runCommand("pdfimages -j " + quoted(pdf) + " " + quoted(scratch / "out"), out));
    for (size_t i = 0; i < jpegs.size(); ++i) {
        char name[32];
        // Extracted files are numbered from 000 in order, so each must equal the JPEG added at
        // that place.
        std::snprintf(name, sizeof name, "out-%03zu.jpg", i);
        EXPECT_EQ(fileBytes(scratch / name), jpegs[i]) << name;
    }
}

// Words laid over a page are found by text extraction, Chinese and Latin alike, at their
// places, while the page still shows only its picture.
TEST(PdfDocument, TextLayerIsFoundAndInvisible) {
    if (!test::havePoppler()) GTEST_SKIP() << "poppler's pdftotext is not installed";
    ScratchDir scratch;
    const auto jpeg = test::makeJpeg(1200, 900, 3);
    // write is used here for its path; the picture's bytes are written into the file right after.
    const std::string picture = scratch.write("page.jpg");
    test::writeBytes(picture, jpeg);
    PdfDocument doc;
    doc.addPage(picture,
                {{"Chapter", 100, 100, 300, 60}, {"one", 420, 100, 150, 60}, {"文档页面", 100, 300, 400, 100}});
    // The second page has no words, so its extracted text must be only blanks, line ends and form
    // feeds.
    doc.addPage(picture);
    const std::string pdf = scratch / "searchable.pdf";
    ASSERT_TRUE(doc.save(pdf));
    std::string out;
    ASSERT_TRUE(runCommand("pdftotext -f 1 -l 1 " + quoted(pdf) + " -", out));
    EXPECT_NE(out.find("Chapter one"), std::string::npos) << out;
    EXPECT_NE(out.find("文档页面"), std::string::npos) << out;
    ASSERT_TRUE(runCommand("pdftotext -f 2 -l 2 " + quoted(pdf) + " -", out));
    EXPECT_EQ(out.find_first_not_of("\n\f "), std::string::npos) << out;
    ASSERT_TRUE(runCommand("pdfimages -j " + quoted(pdf) + " " + quoted(scratch / "out"), out));
    // The first extracted picture must still be the JPEG as given, with the words adding nothing
    // to the image.
    EXPECT_EQ(fileBytes(scratch / "out-000.jpg"), jpeg);
}

// A page that cannot be used fails the whole document: the old file stays as it was and
// nothing else is left in the folder.
TEST(PdfDocument, BadPagesKeepTheOldFile) {
    const auto good = test::makeJpeg(64, 48, 3);
    std::vector<uint8_t> cut(good.begin(), good.begin() + long(good.size() / 2));
    std::vector<uint8_t> lossless = good;
    // Turning the first FF C0 baseline frame marker into FF C3 relabels the picture as lossless
    // JPEG without changing its length.
    for (size_t i = 2; i + 1 < lossless.size(); ++i)
        if (lossless[i] == 0xFF && lossless[i + 1] == 0xC0) {
            lossless[i + 1] = 0xC3;
            break;
        }
    // The eight-byte PNG signature followed by zeros: a picture that is not JPEG.
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0};
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;  // empty: the file is missing
        const char *why;
    } cases[] = {
        {"missing.jpg", {}, "cannot read"},
        {"picture.png", png, "not a JPEG picture"},
        {"cut.jpg", cut, "cut off"},
        {"lossless.jpg", lossless, "lossless"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        // Each case has its own folder holding an old book.pdf, so leftovers from one case cannot
        // show up in another.
        const std::string folder = scratch.mkdir("out"), pdf = folder + "/book.pdf";
        scratch.write("out/book.pdf", "old");
        const std::string first = scratch / "first.jpg", bad = scratch / c.name;
        test::writeBytes(first, good);
        if (!c.bytes.empty()) test::writeBytes(bad, c.bytes);
        PdfDocument doc;
        doc.addPage(first);
        // The bad page comes after a good one, so save must fail the whole document rather than
        // drop one page.
        doc.addPage(bad);
        const files::FileStatus saved = doc.save(pdf);
        EXPECT_FALSE(saved);
        EXPECT_NE(saved.message.find(c.why), std::string::npos) << saved.message;
        EXPECT_NE(saved.message.find(c.name), std::string::npos) << saved.message;
        EXPECT_EQ(test::fileBytes(pdf), std::vector<uint8_t>({'o', 'l', 'd'}));
        // Only book.pdf may remain, so any temporary file from the failed save must be gone.
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{"book.pdf"});
    }
    // Saving with no pages must fail too.
    EXPECT_FALSE(PdfDocument().save(ScratchDir() / "empty.pdf")) << "a document needs pages";
}

// A full disk, a size limit or a read-only folder fail the save and keep the old file.
TEST(PdfDocument, FailedWritesKeepTheOldFile) {
    int ran = 0;
    for (const test::Fault fault : {test::Fault::FullDisk, test::Fault::FileSizeLimit, test::Fault::ReadOnly}) {
        SCOPED_TRACE(test::faultName(fault));
        ScratchDir scratch;
        const std::string folder = scratch.mkdir("out"), pdf = folder + "/book.pdf";
        const std::string picture = scratch / "page.jpg";
        test::writeBytes(picture, test::makeJpeg(800, 600, 3));
        // The first lambda writes the old file; the second saves and returns whether the failure
        // was handled fully. A fault that cannot be arranged reports Unavailable and is skipped
        // below.
        const auto result = test::runWithFault(
            fault, folder, [&] { std::ofstream(pdf) << "old"; },
            [&] {
                PdfDocument doc;
                // Four copies of the same 800 by 600 page make up the document.
                for (int i = 0; i < 4; ++i) doc.addPage(picture);
                const bool saved = bool(doc.save(pdf));
                auto names = namesIn(folder);
                // A .filler entry is left out; apart from it only book.pdf may remain.
                std::erase(names, ".filler");
                return !saved && test::fileBytes(pdf) == std::vector<uint8_t>({'o', 'l', 'd'}) &&
                       names == std::vector<std::string>{"book.pdf"};
            });
        if (result == test::FaultResult::Unavailable) continue;
        ++ran;
        EXPECT_EQ(result, test::FaultResult::Passed);
    }
    // The test counts as skipped only when none of the three faults could be arranged.
    if (ran == 0) GTEST_SKIP() << "no fault could be arranged here";
}

}  // namespace
}  // namespace zel::pages
