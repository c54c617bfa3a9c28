/*
 * Builds one PdfDocument from the picture paths in order. For each page it may first write the
 * resolution into the JPEG header, then may read the page's words with the recogniser, then adds
 * the page and reports progress. The first failure, or a false from pageDone, returns at once with
 * that page's number before save is called, so no file is written. A failed save is reported with
 * page 0.
 */
#include "pages/PdfAssembly.h"

#include <utility>

#include "pages/JpegDensity.h"
#include "pages/PdfDocument.h"

namespace zel::pages {

PdfAssemblyResult assemblePdf(const std::vector<std::string> &pictures, const std::string &output,
                              const PdfAssembly &how) {
    using Status = PdfAssemblyResult::Status;
    PdfDocument document;
    document.setDotsPerInch(how.dotsPerInch);
    const int count = int(pictures.size());
    for (int n = 1; n <= count; ++n) {
        const std::string &picture = pictures[size_t(n - 1)];
        if (how.writeDensity) {
            if (const files::FileStatus status = writeJpegDensity(picture, how.dotsPerInch); !status)
                return {Status::DensityFailed, n, status.message};
        }
        std::vector<TextWord> words;
        if (how.ocr) {
            auto found = how.ocr->read(picture, how.dotsPerInch);
            if (!found) return {Status::TextFailed, n, how.ocr->error()};
            words = std::move(*found);
        }
        // Counted before the words are moved into the document, for pageDone.
        const size_t read = words.size();
        document.addPage(picture, std::move(words));
        if (how.pageDone && !how.pageDone(n, count, read)) return {Status::Stopped, n, {}};
    }
    if (const files::FileStatus status = document.save(output); !status) return {Status::SaveFailed, 0, status.message};
    return {};
}

}  // namespace zel::pages
