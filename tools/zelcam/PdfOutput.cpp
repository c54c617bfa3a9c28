/*
 * Builds one PDF from picture files in steps a command takes in order. prepare runs before any
 * picture is taken, and then either write runs directly or conclude runs after a capture series.
 * prepare checks the document path with mayWrite and, only when languages are set, makes the
 * recogniser kept in ocr_. write maps every picture, hands the files and a PdfAssembly to
 * assemblePdf, and turns the status into a message and an exit code. conclude decides from the
 * capture's exit code whether write runs at all.
 */
#include "tools/zelcam/PdfOutput.h"

#include <ostream>
#include <string>
#include <utility>

#include "pages/PdfAssembly.h"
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
    std::vector<std::string> files;
    for (const OutputPath &picture : pictures) {
        // One picture name that did not map fails the whole document before assemblePdf is called.
        if (picture.host.empty()) {
            err << "zelcam " << command_ << ": could not read " << picture.given << ": not a file name\n";
            return exitFailed;
        }
        files.push_back(picture.host);
    }
    // ocr_ is null without languages, and pageDone is then left null, so no progress lines are
    // printed.
    pages::PdfAssembly how{settings_.dotsPerInch, settings_.writeDensity, ocr_.get(), nullptr};
    if (ocr_)
        how.pageDone = [&](int n, int count, size_t words) {
            // n counts from 1, so pictures[n - 1] is the page just read.
            err << "[" << n << "/" << count << "] read " << words << " words on " << pictures[size_t(n - 1)].given
                << "\n"
                << std::flush;
            // Returns false once Ctrl-C has been pressed, which is how the reading of the text is
            // stopped.
            return !interrupted();
        };
    const OutputPath name = outputPath(settings_.path);
    const pages::PdfAssemblyResult made = pages::assemblePdf(files, name.host, how);
    const std::string prefix = std::string("zelcam ") + command_ + ": ";
    using Status = pages::PdfAssemblyResult::Status;
    switch (made.status) {
    // The size is read back from the host file, and writtenBytes gives -1 when the file cannot be
    // found.
    case Status::Written: written.add(name, writtenBytes(name)); return 0;
    case Status::Stopped:
        err << prefix << "stopped by Ctrl-C after reading " << made.page << " of " << pictures.size()
            << " pages; no document written\n";
        return exitInterrupted;
    case Status::DensityFailed:
        // made.page is 1-based here as well, naming the picture that failed.
        err << prefix << "could not write the density of " << pictures[size_t(made.page - 1)].given << ": "
            << made.message << "\n";
        break;
    case Status::TextFailed:
        err << prefix << "could not read the text of " << pictures[size_t(made.page - 1)].given << ": " << made.message
            << "\n";
        break;
    case Status::SaveFailed: err << prefix << "could not write " << name.given << ": " << made.message << "\n"; break;
    }
    // Every failure status ends here with exitFailed after its message.
    return exitFailed;
}

int PdfOutput::conclude(int code, const std::vector<OutputPath> &pictures, WrittenFiles &written, std::ostream &err) {
    // With no pictures, a failure code is kept, and a clean run that took nothing still fails.
    if (pictures.empty()) {
        err << "zelcam " << command_ << ": no pictures taken; no document written\n";
        return code ? code : exitFailed;
    }
    const auto count = [&] {
        return std::to_string(pictures.size()) + (pictures.size() == 1 ? " picture" : " pictures");
    };
    // A failure other than Ctrl-C writes no document and leaves the pictures taken in place.
    if (code != 0 && code != exitInterrupted) {
        err << "zelcam " << command_ << ": no document written; the " << count() << " taken stay\n";
        return code;
    }
    if (code == exitInterrupted) {
        // Clears the flag left by the first Ctrl-C, which would otherwise stop the text reading at
        // once. It also reinstalls the handler that SA_RESETHAND removed.
        rearmInterrupts();
        err << "making " << settings_.path << " of the " << count() << " taken (Ctrl-C stops it; the pictures stay)\n"
            << std::flush;
    }
    const int made = write(pictures, written, err);
    // A failure from write replaces code. Otherwise the capture's own code is returned, so a
    // series ended by Ctrl-C whose document was written still gives 130.
    return made ? made : code;
}

}  // namespace zel::tools
