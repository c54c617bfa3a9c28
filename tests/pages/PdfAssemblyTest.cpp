#include "pages/PdfAssembly.h"

#include <gtest/gtest.h>

#include "tests/pages/PageFixtures.h"
#include "tests/support/ScratchDir.h"

namespace zel::pages {
namespace {

using test::fileBytes;
using test::writeBytes;

// The document is written only when every page went in: the density reaches each picture
// first, pageDone sees every page and can stop the work, a page that cannot be used fails
// the whole; an old document stays in every case but the first.
TEST(PdfAssembly, WritesAllPagesOrNothing) {
    test::ScratchDir scratch;
    const std::string one = scratch / "one.jpg", two = scratch / "two.jpg", pdf = scratch / "book.pdf";
    writeBytes(one, test::makeJpeg(64, 48, 3));
    writeBytes(two, test::makeJpeg(48, 64, 1));
    writeBytes(pdf, {'o', 'l', 'd'});

    std::vector<int> seen;
    PdfAssembly how{200, true, nullptr, [&](int page, int pages, size_t words) {
                        EXPECT_EQ(pages, 2);
                        EXPECT_EQ(words, 0u);
                        seen.push_back(page);
                        return page < 1;  // stop after the first page
                    }};
    PdfAssemblyResult made = assemblePdf({one, two}, pdf, how);
    EXPECT_EQ(made.status, PdfAssemblyResult::Status::Stopped);
    EXPECT_EQ(made.page, 1);
    EXPECT_EQ(fileBytes(pdf), (std::vector<uint8_t>{'o', 'l', 'd'}));

    made = assemblePdf({one, scratch / "missing.jpg"}, pdf, {200, true, nullptr, nullptr});
    EXPECT_EQ(made.status, PdfAssemblyResult::Status::DensityFailed);
    EXPECT_EQ(made.page, 2);
    EXPECT_EQ(fileBytes(pdf), (std::vector<uint8_t>{'o', 'l', 'd'}));

    seen.clear();
    how.pageDone = [&](int page, int, size_t) {
        seen.push_back(page);
        return true;
    };
    made = assemblePdf({two, one}, pdf, how);
    ASSERT_TRUE(made.written()) << made.message;
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    const std::vector<uint8_t> document = fileBytes(pdf);
    EXPECT_EQ(std::string(document.begin(), document.begin() + 5), "%PDF-");
    for (const std::string &picture : {one, two}) {
        // The JFIF header's unit (dots per inch) and horizontal density.
        const std::vector<uint8_t> bytes = fileBytes(picture);
        ASSERT_GT(bytes.size(), 16u);
        EXPECT_EQ(bytes[13], 1) << picture;
        EXPECT_EQ(bytes[14] << 8 | bytes[15], 200) << picture;
    }
}

}  // namespace
}  // namespace zel::pages
