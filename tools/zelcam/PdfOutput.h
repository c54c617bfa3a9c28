#pragma once
// The PDF document a command makes of the JPEG pictures it has (zelcam pdf, and still or
// grab with --pdf): each picture a page, embedded as it is, sized by the stand's
// resolution, with the pages' text laid over them when text languages are given.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "pages/OcrText.h"
#include "tools/zelcam/OutputPath.h"
#include "tools/zelcam/WrittenFiles.h"

namespace zel::tools {

struct PdfSettings {
    std::string path;       // the document to write
    int dotsPerInch = 300;  // the stand's resolution
    bool writeDensity = false;  // write the resolution into each picture's JPEG header too
    std::string languages;      // text languages ("chi_sim+eng"); empty: no text layer
    bool force = false;         // replace a document that exists
};

class PdfOutput {
public:
    PdfOutput(const char *command, PdfSettings settings);
    ~PdfOutput();

    // Checks, before any picture is taken, that the document may be written and that the text
    // recogniser has the languages; false with a message on err.
    bool prepare(std::ostream &err);
    // Writes the document of the pictures in order, told on err (a progress line per page read
    // with text languages) and recorded in written. The exit code: 0, exitFailed when a picture
    // or the document could not be used or written (no document then, an old one stays), or
    // exitInterrupted when Ctrl-C stopped the reading of the text.
    int write(const std::vector<OutputPath> &pictures, WrittenFiles &written, std::ostream &err);

    // After a command has taken its pictures and ended with code: the document of those
    // pictures when they were all taken (code 0) or the series was ended by Ctrl-C (a second
    // Ctrl-C then stops the document); after a failure no document, and err says that the
    // pictures stay. Returns the command's exit code.
    int conclude(int code, const std::vector<OutputPath> &pictures, WrittenFiles &written, std::ostream &err);

private:
    const char *command_;
    PdfSettings settings_;
    std::unique_ptr<pages::OcrText> ocr_;
};

}  // namespace zel::tools
