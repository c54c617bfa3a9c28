#pragma once
// One PDF document of page pictures: each JPEG file becomes a page, in the order added, its
// bytes embedded exactly as they are (a DCTDecode image, never decoded and encoded again),
// the page as large as the picture printed at the stand's resolution. A page may carry the
// words a text recogniser found; they are laid over the picture as invisible text, so that
// readers find and copy it while the page shows the picture alone.
//
// save() reads each picture as it writes it (memory for the largest page only) and writes
// the document through files::AtomicFile: an unreadable or non-JPEG page, a full disk or a
// read-only folder fail the whole save, naming the cause, and leave no partial file (an old
// file of that name stays as it was).
#include <cstdint>
#include <string>
#include <vector>

#include "pages/TextWord.h"
#include "platform/files/FileStatus.h"

namespace zel::pages {

class PdfDocument {
public:
    static constexpr double kDefaultDotsPerInch = 300;

    // The stand's resolution: a picture of w x h pixels becomes a page of w/dpi x h/dpi inches.
    // Values that are not positive are ignored.
    void setDotsPerInch(double dpi);
    double dotsPerInch() const { return dpi_; }

    // A page from a JPEG file (host path), read when the document is saved.
    void addPage(std::string jpegPath, std::vector<TextWord> words = {});
    // A page from JPEG bytes in memory, say a picture not yet stored.
    void addPageData(std::vector<uint8_t> jpeg, std::vector<TextWord> words = {});
    size_t pageCount() const { return pages_.size(); }

    // Writes the document to a host path, replacing any file there as a whole.
    files::FileStatus save(const std::string &hostPath) const;

private:
    struct Page {
        std::string path;  // empty: the bytes are in data
        std::vector<uint8_t> data;
        std::vector<TextWord> words;
    };
    double dpi_ = kDefaultDotsPerInch;
    std::vector<Page> pages_;
};

}  // namespace zel::pages
