#pragma once
// The pictures of a document made into one PDF file, as both programs make it: each JPEG
// file a page (pages::PdfDocument), the stand's resolution written into each picture's
// header first when asked (so that a file and its page stay the same bytes), the text of
// each page read by the recogniser when one is given. Nothing is written unless every page
// could be used; the caller words the outcome for its operator.
#include <functional>
#include <string>
#include <vector>

#include "pages/OcrText.h"

namespace zel::pages {

struct PdfAssembly {
    int dotsPerInch = 300;
    bool writeDensity = false;
    OcrText *ocr = nullptr;  // null: no text layer
    // After each page (from 1) with the words read on it; false stops the work there.
    std::function<bool(int page, int pages, size_t words)> pageDone;
};

struct PdfAssemblyResult {
    enum class Status { Written, Stopped, DensityFailed, TextFailed, SaveFailed };
    Status status = Status::Written;
    int page = 0;         // the page that failed or was the last done when stopped (from 1)
    std::string message;  // why, for the failures
    bool written() const { return status == Status::Written; }
};

// The host files in order into the document at output (written through a temporary, an
// old file of that name kept on any failure).
PdfAssemblyResult assemblePdf(const std::vector<std::string> &pictures, const std::string &output,
                              const PdfAssembly &how);

}  // namespace zel::pages
