#include "pages/OcrText.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "pages/PdfDocument.h"
#include "tests/pages/PageFixtures.h"
#include "tests/support/ScratchDir.h"

namespace zel::pages {
namespace {

// A page of printed text as a camera would hand it over: a one-page PDF with a line in a
// standard font, rendered to a JPEG file by poppler at the given resolution.
bool printedPage(const test::ScratchDir &scratch, const std::string &line, int dpi, std::string &jpeg) {
    const std::string content = "BT /F1 40 Tf 40 80 Td (" + line + ") Tj ET";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 200] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 6\n0000000000 65535 f \n";
    char entry[24];
    for (size_t o : offsets) {
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", o);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    const std::string source = scratch.write("printed.pdf", pdf);
    std::string ignored;
    jpeg = scratch / "printed.jpg";
    return test::runCommand(
        "pdftoppm -jpeg -r " + std::to_string(dpi) + " -singlefile '" + source + "' '" + scratch / "printed" + "'",
        ignored);
}

// The words of a printed line come back in order with their boxes, and laid into a PDF as
// its text layer they are found by text extraction.
TEST(OcrText, ReadsPrintedWordsIntoASearchablePdf) {
    if (!test::havePoppler()) GTEST_SKIP() << "poppler's tools are not installed";
    test::ScratchDir scratch;
    std::string picture;
    ASSERT_TRUE(printedPage(scratch, "Turning Pages Quickly", 150, picture));
    OcrText ocr("eng");
    ASSERT_TRUE(ocr.ready()) << ocr.error();
    const auto words = ocr.read(picture, 150);
    ASSERT_TRUE(words) << ocr.error();
    ASSERT_EQ(words->size(), 3u);
    const char *expected[] = {"Turning", "Pages", "Quickly"};
    // The line starts 40 pt in and sits on a baseline 80 pt above the bottom of a 200 pt page.
    const double scale = 150.0 / 72, baseline = (200 - 80) * scale, em = 40 * scale;
    for (size_t i = 0; i < 3; ++i) {
        const TextWord &w = (*words)[i];
        EXPECT_EQ(w.text, expected[i]);
        EXPECT_GT(w.width, 0);
        // Each word has capitals and descenders: its box holds the baseline and about an em.
        EXPECT_LT(w.top, baseline) << w.text;
        EXPECT_GT(w.top + w.height, baseline) << w.text;
        EXPECT_NEAR(w.height, em, em / 3) << w.text;
        if (i > 0) {
            EXPECT_GT(w.left, (*words)[i - 1].left + (*words)[i - 1].width) << w.text;
        }
    }
    EXPECT_NEAR((*words)[0].left, 40 * scale, 10);

    PdfDocument document;
    document.setDotsPerInch(150);
    document.addPage(picture, *words);
    const std::string pdf = scratch / "searchable.pdf";
    ASSERT_TRUE(document.save(pdf));
    std::string text;
    ASSERT_TRUE(test::runCommand("pdftotext '" + pdf + "' -", text));
    EXPECT_NE(text.find("Turning Pages Quickly"), std::string::npos) << text;
}

TEST(OcrText, TakesOnlyLanguageNames) {
    const struct {
        const char *languages;
        bool valid;
    } cases[] = {{"eng", true},   {"chi_sim+eng", true},   {"", false},       {"eng+", false},
                 {"+eng", false}, {"eng++chi_sim", false}, {"../eng", false}, {"/tmp/x", false}};
    for (const auto &c : cases) EXPECT_EQ(OcrText::validLanguages(c.languages), c.valid) << c.languages;
    const OcrText refused("../../etc/eng");
    EXPECT_FALSE(refused.ready());
    EXPECT_NE(refused.error().find("not a list of text languages"), std::string::npos) << refused.error();
    const OcrText missing("zz_none");
    EXPECT_FALSE(missing.ready());
    EXPECT_NE(missing.error().find("not installed"), std::string::npos) << missing.error();
}

TEST(OcrText, NamesAPictureItCannotRead) {
    test::ScratchDir scratch;
    OcrText ocr("eng");
    ASSERT_TRUE(ocr.ready()) << ocr.error();
    EXPECT_FALSE(ocr.read(scratch.write("note.jpg", "not a picture"), 300));
    EXPECT_NE(ocr.error().find("note.jpg"), std::string::npos) << ocr.error();
}

}  // namespace
}  // namespace zel::pages
