#include "desk/PdfExport.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "pages/JpegDensity.h"
#include "pages/OcrText.h"
#include "pages/PdfDocument.h"
#include "platform/files/PathMapper.h"
#include "platform/text/CodePage.h"

namespace zel::desk {

namespace {

bool isJpegName(const std::string &path) {
    std::string lower = path.substr(path.find_last_of('.') == std::string::npos ? path.size() : path.find_last_of('.'));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower == ".jpg" || lower == ".jpeg";
}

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
    if (thread_.joinable()) thread_.join();
    done_ = false;
    thread_ = std::jthread([this, job = std::move(job), progress = std::move(progress),
                            finished = std::move(finished)](std::stop_token stop) {
        const PdfOutcome outcome = run(job, progress, [&] { return stop.stop_requested(); });
        done_ = true;
        finished(outcome);
    });
    return true;
}

void PdfExport::stop() {
    if (!thread_.joinable()) return;
    thread_.request_stop();
    thread_.join();
}

PdfOutcome PdfExport::run(const PdfJob &job, const Progress &progress, const std::function<bool()> &stopRequested) {
    const auto failed = [](std::string why) { return PdfOutcome{false, false, "生成PDF文档失败：" + std::move(why)}; };
    const std::string output = files::mapPath(job.output).host;
    if (output.empty()) return failed("文件名无效（" + shown(job.output) + "）");
    if (job.pages.empty()) return failed("图像列表中没有JPEG图片");

    std::unique_ptr<pages::OcrText> ocr;
    if (!job.ocrLanguages.empty()) {
        ocr = std::make_unique<pages::OcrText>(job.ocrLanguages);
        if (!ocr->ready()) return failed("文字识别无法启动：" + ocr->error());
    }
    pages::PdfDocument document;
    document.setDotsPerInch(job.dotsPerInch);
    const int total = int(job.pages.size());
    for (int n = 0; n < total; ++n) {
        if (stopRequested()) return {false, true, "已停止生成PDF文档，未写入文件。"};
        const std::string &page = job.pages[size_t(n)];
        const std::string host = files::mapPath(page).host;
        if (host.empty()) return failed("无法读取" + shown(page));
        // The stand's resolution in the picture's own header first, so that the file and
        // the document's page stay the same bytes.
        if (const files::FileStatus status = pages::writeJpegDensity(host, job.dotsPerInch); !status)
            return failed(shown(page) + "：" + status.message);
        std::vector<pages::TextWord> words;
        if (ocr) {
            auto found = ocr->read(host, job.dotsPerInch);
            if (!found) return failed("无法识别" + shown(page) + "的文字：" + ocr->error());
            words = std::move(*found);
            progress(n + 1, total);
        }
        document.addPage(host, std::move(words));
    }
    if (stopRequested()) return {false, true, "已停止生成PDF文档，未写入文件。"};
    if (const files::FileStatus status = document.save(output); !status) return failed(status.message);
    return {true, false, "已生成PDF文档：" + shown(job.output) + "（" + std::to_string(total) + "页）"};
}

}  // namespace zel::desk
