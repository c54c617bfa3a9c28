/*
 * Runs the PDF export. pdfPagesOf sorts list paths by extension into JPEG pages and left-out
 * files. PdfExport runs run on a std::jthread, whose stop token becomes the stop check. run maps
 * every path to a host path and, when languages are given, starts the text recogniser. It then
 * hands the pictures to pages::assemblePdf and turns the status into a PdfOutcome with a UTF-8
 * message. done_ is set before finished is called, so running() turns false while the thread may
 * still be ending, and start joins that thread before it starts another.
 */
#include "desk/PdfExport.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "pages/OcrText.h"
#include "pages/PdfAssembly.h"
#include "platform/files/PathMapper.h"
#include "platform/text/CodePage.h"

namespace zel::desk {

namespace {

// Takes the text from the last dot on, or nothing when there is no dot, lowercased: "scan.JPG"
// gives ".jpg", and a path without a dot is never a page.
bool isJpegName(const std::string &path) {
    std::string lower = path.substr(path.find_last_of('.') == std::string::npos ? path.size() : path.find_last_of('.'));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower == ".jpg" || lower == ".jpeg";
}

// List paths are in the system code page while messages are UTF-8, so every path put into a
// message goes through this.
std::string shown(const std::string &acpPath) { return text::acpToUtf8(acpPath); }

}  // namespace

PdfPages pdfPagesOf(const std::vector<std::string> &listFiles) {
    PdfPages split;
    for (const std::string &file : listFiles) (isJpegName(file) ? split.pages : split.leftOut).push_back(file);
    return split;
}

PdfExport::~PdfExport() { stop(); }

bool PdfExport::start(PdfJob job, Progress progress, Finished finished) {
    if (running()) return false;
    // Work that has ended still leaves a joinable thread; joining it here lets the new thread take
    // its place.
    if (thread_.joinable()) thread_.join();
    done_ = false;
    thread_ = std::jthread([this, job = std::move(job), progress = std::move(progress),
                            finished = std::move(finished)](std::stop_token stop) {
        const PdfOutcome outcome = run(job, progress, [&] { return stop.stop_requested(); });
        // Set before finished runs, so a finished handler that asks running() already sees the
        // work as over.
        done_ = true;
        finished(outcome);
    });
    return true;
}

void PdfExport::stop() {
    if (!thread_.joinable()) return;
    // The page callback in run then answers false, so assembly ends after the page in hand.
    thread_.request_stop();
    thread_.join();
}

PdfOutcome PdfExport::run(const PdfJob &job, const Progress &progress, const std::function<bool()> &stopRequested) {
    // Every failure has written and stopped false and starts with the same prefix.
    const auto failed = [](std::string why) { return PdfOutcome{false, false, "生成PDF文档失败：" + std::move(why)}; };
    // An empty host path means the name could not be mapped; this is checked before any work is
    // done.
    const std::string output = files::mapPath(job.output).host;
    if (output.empty()) return failed("文件名无效（" + shown(job.output) + "）");
    if (job.pages.empty()) return failed("图像列表中没有JPEG图片");
    std::vector<std::string> pictures;
    for (const std::string &page : job.pages) {
        pictures.push_back(files::mapPath(page).host);
        // The first page that cannot be mapped ends the job, before the recogniser or the output
        // file is touched.
        if (pictures.back().empty()) return failed("无法读取" + shown(page));
    }

    std::unique_ptr<pages::OcrText> ocr;
    // An empty language list means no text layer; ocr then stays null and assembly gets a null
    // recogniser.
    if (!job.ocrLanguages.empty()) {
        ocr = std::make_unique<pages::OcrText>(job.ocrLanguages);
        if (!ocr->ready()) return failed("文字识别无法启动：" + ocr->error());
    }
    // The stand's resolution goes into each picture's own header, so that the file and the
    // document's page stay the same bytes.
    const pages::PdfAssembly how{job.dotsPerInch, true, ocr.get(), [&](int page, int pages, size_t) {
                                     if (ocr) progress(page, pages);
                                     return !stopRequested();
                                 }};
    const pages::PdfAssemblyResult made = pages::assemblePdf(pictures, output, how);
    // made.page counts from 1 and indexes the pictures, which match job.pages one to one.
    const auto page = [&] { return shown(job.pages[size_t(made.page - 1)]); };
    using Status = pages::PdfAssemblyResult::Status;
    switch (made.status) {
    case Status::Written:
        return {true, false, "已生成PDF文档：" + shown(job.output) + "（" + std::to_string(pictures.size()) + "页）"};
    case Status::Stopped: return {false, true, "已停止生成PDF文档，未写入文件。"};
    case Status::DensityFailed: return failed(page() + "：" + made.message);
    case Status::TextFailed: return failed("无法识别" + page() + "的文字：" + made.message);
    // SaveFailed leaves the switch, and the failure reports the assembler's message alone.
    case Status::SaveFailed: break;
    }
    return failed(made.message);
}

}  // namespace zel::desk
