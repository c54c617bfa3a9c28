// zelcam pdf: page pictures (JPEG files) into one PDF document, each embedded as it is.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "pages/JpegDensity.h"
#include "pages/OcrText.h"
#include "pages/PdfDocument.h"
#include "tools/zelcam/Command.h"
#include "tools/zelcam/Interrupt.h"
#include "tools/zelcam/Options.h"
#include "tools/zelcam/OutputPath.h"
#include "tools/zelcam/WrittenFiles.h"

namespace zel::tools {

namespace {

void help(std::ostream &out) {
    out << "Usage: zelcam pdf [options] PAGE.jpg...\n\n"
           "Writes the JPEG pictures, in the order given, as the pages of one PDF document. Each\n"
           "picture is embedded exactly as it is (never encoded again); a page is as large as its\n"
           "picture printed at the stand's resolution.\n\n"
           "  --out PATH         document to write (default document.pdf)\n"
           "  --dpi N            the stand's resolution in dots per inch, 1..65535 (default 300)\n"
           "  --write-density    write that resolution into each picture's JPEG header too (the\n"
           "                     header's density fields only; the pictures stay as they are)\n"
           "  --ocr LANGS        read the pages' text and lay it invisibly over the pictures, so that\n"
           "                     the document can be searched and copied; LANGS as the text\n"
           "                     recogniser names them: chi_sim (simplified Chinese), eng, or both\n"
           "                     joined with '+' (chi_sim+eng); a page takes seconds\n"
           "  --force            replace a document that exists (default: refuse to write over it)\n"
           "  --json             print the written document as JSON on standard output\n\n"
           "A picture that cannot be read or is no JPEG fails the command; no document is written\n"
           "then, and a document there before stays as it was. With --ocr, progress goes to standard\n"
           "error, one line per page; Ctrl-C stops without writing the document.\n";
}

}  // namespace

int runPdf(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    std::string path = "document.pdf";
    int dpi = int(pages::PdfDocument::kDefaultDotsPerInch);
    bool writeDensity = false, force = false, json = false;
    std::string languages;
    std::vector<std::string> inputs;
    const CommandLine line{
        "pdf",
        {text("--out", path), number("--dpi", dpi, 1, pages::kLargestDensity), flag("--write-density", writeDensity),
         text("--ocr", languages), flag("--force", force), flag("--json", json)},
        help,
        [&](const std::string &word) {
            inputs.push_back(word);
            return true;
        }};
    if (const auto code = parseOptions(line, args, out, err)) return *code;
    if (inputs.empty()) {
        err << "zelcam pdf: no pictures given; name the JPEG files of the pages\nRun 'zelcam pdf --help' for the "
               "options.\n";
        return exitUsage;
    }
    const OutputPath name = outputPath(path);
    if (!mayWrite(name, force, "pdf", err)) return exitFailed;

    std::unique_ptr<pages::OcrText> ocr;
    if (!languages.empty()) {
        ocr = std::make_unique<pages::OcrText>(languages);
        if (!ocr->ready()) {
            err << "zelcam pdf: " << ocr->error() << "\n";
            return exitFailed;
        }
    }

    pages::PdfDocument document;
    document.setDotsPerInch(dpi);
    const int count = int(inputs.size());
    for (int n = 1; n <= count; ++n) {
        const std::string &given = inputs[size_t(n - 1)];
        const OutputPath input = outputPath(given);
        if (input.host.empty()) {
            err << "zelcam pdf: could not read " << given << ": not a file name\n";
            return exitFailed;
        }
        if (writeDensity) {
            if (const files::FileStatus status = pages::writeJpegDensity(input.host, dpi); !status) {
                err << "zelcam pdf: could not write the density of " << given << ": " << status.message << "\n";
                return exitFailed;
            }
        }
        std::vector<pages::TextWord> words;
        if (ocr) {
            auto found = ocr->read(input.host, dpi);
            if (!found) {
                err << "zelcam pdf: could not read the text of " << given << ": " << ocr->error() << "\n";
                return exitFailed;
            }
            words = std::move(*found);
            err << "[" << n << "/" << count << "] read " << words.size() << " words on " << given << "\n" << std::flush;
            if (interrupted()) {
                err << "zelcam pdf: stopped by Ctrl-C after reading " << n << " of " << count
                    << " pages; no document written\n";
                return exitInterrupted;
            }
        }
        document.addPage(input.host, std::move(words));
    }
    WrittenFiles written("pdf", json, out, err);
    if (const files::FileStatus status = document.save(name.host); !status) {
        err << "zelcam pdf: could not write " << name.given << ": " << status.message << "\n";
        return written.finish(exitFailed);
    }
    written.add(name, writtenBytes(name));
    return written.finish(0);
}

}  // namespace zel::tools
