#pragma once
// "生成PDF文档…" of the desktop program: the pictures of the thumbnail list, in the list's
// order, as one PDF document (pages::PdfDocument: the JPEG files embedded as they are, a page
// as large as its picture at the stand's resolution, which is written into each JPEG's
// header too), optionally with the text of each page read by the text recogniser
// (pages::OcrText) as an invisible, searchable layer.
//
// The work runs on a thread of its own (reading the text takes seconds a page); progress
// and the end are reported through functions called on that thread, which post to the
// window. Stopping ends the work after the page in hand, and no document is written then.
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace zel::desk {

// The list's pictures split by what a PDF page can be: JPEG files (".jpg", ".jpeg", any
// case) are pages; other pictures (BMP) are left out, and the window says how many.
struct PdfPages {
    std::vector<std::string> pages;  // as the list holds them (system code page)
    std::vector<std::string> leftOut;
};
PdfPages pdfPagesOf(const std::vector<std::string> &listFiles);

struct PdfJob {
    std::vector<std::string> pages;  // list paths (system code page), in order
    std::string output;              // the document's path (system code page)
    int dotsPerInch = 300;
    std::string ocrLanguages;  // empty: no text layer
};

struct PdfOutcome {
    bool written = false;
    bool stopped = false;
    std::string message;  // UTF-8, for the operator
};

class PdfExport {
public:
    using Progress = std::function<void(int done, int total)>;  // after each page's text
    using Finished = std::function<void(const PdfOutcome &)>;

    ~PdfExport();  // stops and joins

    // Starts the work; false when work is running already.
    bool start(PdfJob job, Progress progress, Finished finished);
    bool running() const { return thread_.joinable() && !done_; }
    // Asks the work to end after the page in hand, without waiting: finished reports it.
    void requestStop() { thread_.request_stop(); }
    // Asks the work to end after the page in hand and joins its thread.
    void stop();

    // The work itself, on the calling thread; stopRequested is asked between pages.
    static PdfOutcome run(const PdfJob &job, const Progress &progress, const std::function<bool()> &stopRequested);

private:
    std::jthread thread_;
    std::atomic<bool> done_{false};
};

}  // namespace zel::desk
