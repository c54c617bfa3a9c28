// zelcam pdf: page pictures (JPEG files) into one PDF document, each embedded as it is.
#include <ostream>
#include <string>
#include <vector>

#include "pages/JpegDensity.h"
#include "tools/zelcam/Command.h"
#include "tools/zelcam/Options.h"
#include "tools/zelcam/PdfOutput.h"

namespace zel::tools {

namespace {

// Printed on out by parseOptions for --help or -h.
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
    // The options write straight into settings and json through the references the option table
    // captures.
    PdfSettings settings;
    settings.path = "document.pdf";
    bool json = false;
    std::vector<std::string> inputs;
    // Every word that is not an option is accepted as a picture path, in the order given.
    const CommandLine line{"pdf",
                           {text("--out", settings.path), number("--dpi", settings.dotsPerInch, 1, pages::kLargestDensity),
                            flag("--write-density", settings.writeDensity), text("--ocr", settings.languages),
                            flag("--force", settings.force), flag("--json", json)},
                           help,
                           [&](const std::string &word) {
                               inputs.push_back(word);
                               return true;
                           }};
    // Help or a usage error ends the command here, before any file is looked at.
    if (const auto code = parseOptions(line, args, out, err)) return *code;
    if (inputs.empty()) {
        err << "zelcam pdf: no pictures given; name the JPEG files of the pages\nRun 'zelcam pdf --help' for the "
               "options.\n";
        return exitUsage;
    }
    PdfOutput document("pdf", settings);
    // prepare checks the document path and loads the recogniser before any picture is read, so an
    // existing document or bad --ocr languages fail early.
    if (!document.prepare(err)) return exitFailed;
    std::vector<OutputPath> pictures;
    // outputPath serves the inputs too, only to map each name to the host file to read.
    for (const std::string &given : inputs) pictures.push_back(outputPath(given));
    WrittenFiles written("pdf", json, out, err);
    // The exit code of write is passed to written.finish, and finish's result is the command's
    // exit code.
    return written.finish(document.write(pictures, written, err));
}

}  // namespace zel::tools
