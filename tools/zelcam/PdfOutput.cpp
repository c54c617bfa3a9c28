#include "tools/zelcam/PdfOutput.h"

#include <ostream>
#include <string>
#include <utility>

#include "pages/JpegDensity.h"
#include "pages/PdfDocument.h"
#include "tools/zelcam/Command.h"
#include "tools/zelcam/Interrupt.h"

namespace zel::tools {

PdfOutput::PdfOutput(const char *command, PdfSettings settings) : command_(command), settings_(std::move(settings)) {}

PdfOutput::~PdfOutput() = default;

bool PdfOutput::prepare(std::ostream &err) {
    if (!mayWrite(outputPath(settings_.path), settings_.force, command_, err)) return false;
    if (settings_.languages.empty()) return true;
    // Loading the recogniser takes a moment; it is ready before the first page is taken.
    ocr_ = std::make_unique<pages::OcrText>(settings_.languages);
    if (!ocr_->ready()) {
        err << "zelcam " << command_ << ": " << ocr_->error() << "\n";
        return false;
    }
    return true;
}

int PdfOutput::write(const std::vector<OutputPath> &pictures, WrittenFiles &written, std::ostream &err) {
    const OutputPath name = outputPath(settings_.path);
    pages::PdfDocument document;
    document.setDotsPerInch(settings_.dotsPerInch);
    const int count = int(pictures.size());
    for (int n = 1; n <= count; ++n) {
        const OutputPath &picture = pictures[size_t(n - 1)];
        if (picture.host.empty()) {
            err << "zelcam " << command_ << ": could not read " << picture.given << ": not a file name\n";
            return exitFailed;
        }
        if (settings_.writeDensity) {
            if (const files::FileStatus status = pages::writeJpegDensity(picture.host, settings_.dotsPerInch); !status) {
                err << "zelcam " << command_ << ": could not write the density of " << picture.given << ": "
                    << status.message << "\n";
                return exitFailed;
            }
        }
        std::vector<pages::TextWord> words;
        if (ocr_) {
            auto found = ocr_->read(picture.host, settings_.dotsPerInch);
            if (!found) {
                err << "zelcam " << command_ << ": could not read the text of " << picture.given << ": "
                    << ocr_->error() << "\n";
                return exitFailed;
            }
            words = std::move(*found);
            err << "[" << n << "/" << count << "] read " << words.size() << " words on " << picture.given << "\n"
                << std::flush;
            if (interrupted()) {
                err << "zelcam " << command_ << ": stopped by Ctrl-C after reading " << n << " of " << count
                    << " pages; no document written\n";
                return exitInterrupted;
            }
        }
        document.addPage(picture.host, std::move(words));
    }
    if (const files::FileStatus status = document.save(name.host); !status) {
        err << "zelcam " << command_ << ": could not write " << name.given << ": " << status.message << "\n";
        return exitFailed;
    }
    written.add(name, writtenBytes(name));
    return 0;
}

int PdfOutput::conclude(int code, const std::vector<OutputPath> &pictures, WrittenFiles &written, std::ostream &err) {
    if (pictures.empty()) {
        err << "zelcam " << command_ << ": no pictures taken; no document written\n";
        return code ? code : exitFailed;
    }
    const auto count = [&] { return std::to_string(pictures.size()) + (pictures.size() == 1 ? " picture" : " pictures"); };
    if (code != 0 && code != exitInterrupted) {
        err << "zelcam " << command_ << ": no document written; the " << count() << " taken stay\n";
        return code;
    }
    if (code == exitInterrupted) {
        rearmInterrupts();
        err << "making " << settings_.path << " of the " << count() << " taken (Ctrl-C stops it; the pictures stay)\n"
            << std::flush;
    }
    const int made = write(pictures, written, err);
    return made ? made : code;
}

}  // namespace zel::tools
