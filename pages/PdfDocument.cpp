/*
 * Writes a PDF 1.4 file by hand. PdfDocument collects pages, each a path or in-memory JPEG bytes
 * with their words. save numbers objects in a fixed layout and streams them through PdfWriter into
 * an AtomicFile, which is committed only after the cross-reference table is written. Each page is
 * three objects: the page dictionary, a content stream drawing the picture over the whole page
 * with the invisible text from textLayer on top, and the JPEG itself as a DCTDecode image. One
 * Type0 font, with identity encoding and the ToUnicode map from toUnicodeCMap, is shared by every
 * page that has words.
 */
#include "pages/PdfDocument.h"

#include <cstdio>
#include <span>

#include "pages/FileBytes.h"
#include "pages/JpegInfo.h"
#include "platform/files/AtomicFile.h"

namespace zel::pages {

namespace {

// A PDF number: fixed point, trailing zeros dropped ("612", "841.89").
std::string number(double v) {
    char text[32];
    // "%.4f" always prints a dot, so stripping zeros stops there at the latest: 612.0 gives
    // "612.0000", then "612.", then "612". A tiny negative value prints "-0.0000" and ends as
    // "-0", hence the last check.
    std::snprintf(text, sizeof text, "%.4f", v);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

// UTF-8 as the two-byte codes of the text layer's font (UTF-16 code units of the basic
// plane, in hexadecimal); characters beyond it and bad bytes become U+FFFD.
std::string utf16Hex(const std::string &utf8, size_t &units) {
    static const char *digits = "0123456789ABCDEF";
    std::string hex;
    units = 0;
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t b = uint8_t(utf8[i]);
        // The lead byte gives the number of continuation bytes: 0xxxxxxx none, 110xxxxx one,
        // 1110xxxx two, 11110xxx three, anything else (a stray continuation byte) -1.
        const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        uint32_t c = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
        size_t used = 1;
        // All continuation bytes must lie inside the string. A truncated or bad lead consumes one
        // byte and yields U+FFFD. Example: "é" is C3 A9, so c = 0x03, then 0x03 << 6 | 0x29 =
        // 0xE9, giving "00E9" and one unit.
        bool good = extra >= 0 && i + size_t(extra) < utf8.size();
        for (int k = 1; good && k <= extra; ++k, ++used) {
            const uint8_t next = uint8_t(utf8[i + size_t(k)]);
            if ((next & 0xC0) != 0x80) good = false;
            else c = c << 6 | (next & 0x3F);
        }
        // Four-byte characters do not fit one two-byte code, and surrogate values are not
        // characters, so both become FFFD.
        if (!good || c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        i += used;
        for (int shift = 12; shift >= 0; shift -= 4) hex += digits[(c >> shift) & 0xF];
        ++units;
    }
    return hex;
}

// The text layer's font maps each two-byte code to the same Unicode value, so that readers
// copy and search exactly the text laid down. Ranges may only vary in their last byte.
std::string toUnicodeCMap() {
    std::string map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    char line[40];
    // Four sections of 64 ranges, because a CMap section may hold at most 100 entries.
    for (int block = 0; block < 256; block += 64) {
        map += "64 beginbfrange\n";
        for (int high = block; high < block + 64; ++high) {
            // Each high byte maps its 256 codes onto the same Unicode values. For example, <4E00>
            // <4EFF> <4E00> sends code 4E2D to U+4E2D.
            std::snprintf(line, sizeof line, "<%02X00> <%02XFF> <%02X00>\n", high, high, high);
            map += line;
        }
        map += "endbfrange\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return map;
}

// The words as invisible text (render mode 3), each stretched over its box: the font size is
// the box's height and the horizontal scale makes the word's em-wide characters its width.
std::string textLayer(const std::vector<TextWord> &words, double scale, double pageHeight) {
    std::string ops;
    for (const TextWord &w : words) {
        size_t units = 0;
        const std::string hex = utf16Hex(w.text, units);
        // Skipping words without characters or without area keeps the stretch division away from
        // zero.
        if (units == 0 || w.width <= 0 || w.height <= 0) continue;
        const double size = w.height * scale;
        // With /DW 1000, each code advances one em, so units characters span units * size points
        // unscaled. At 300 dpi (scale 0.24), a 4-character word 400 px wide and 50 px high gets
        // size 12 and stretch 100 * 96 / 48 = 200.
        const double stretch = 100 * w.width * scale / (double(units) * size);
        ops += "/F1 " + number(size) + " Tf " + number(stretch) + " Tz 1 0 0 1 " + number(w.left * scale) + " " +
               number(pageHeight - (w.top + w.height) * scale) + " Tm <" + hex + "> Tj\n";
    }
    // Render mode 3 draws nothing. A page without usable words gets no text object at all.
    return ops.empty() ? ops : "BT\n3 Tr\n" + ops + "ET\n";
}

const char *colourSpace(int components) {
    // Any component count other than 1 or 4 is taken as RGB.
    return components == 1 ? "/DeviceGray" : components == 4 ? "/DeviceCMYK" : "/DeviceRGB";
}

// The document's bytes on their way to the file: small pieces are gathered, pictures go
// straight through; the offset of each object is kept for the cross-reference table.
class PdfWriter {
public:
    explicit PdfWriter(files::AtomicFile &file) : file_(file) {}

    void text(const std::string &s) { pending_ += s; }
    void bytes(std::span<const uint8_t> b) {
        // Pending text goes first so that bytes reach the file in the order they were given.
        flush();
        // After the first failed write, later writes are skipped and that error is kept. written_
        // still advances, so offsets stay consistent.
        if (status_) status_ = file_.write(b);
        written_ += b.size();
    }
    void beginObject(int id) {
        if (offsets_.size() < size_t(id) + 1) offsets_.resize(size_t(id) + 1);
        // The offset includes text still pending, since that text precedes this object in the
        // file.
        offsets_[size_t(id)] = written_ + pending_.size();
        text(std::to_string(id) + " 0 obj\n");
    }
    void object(int id, const std::string &body) {
        beginObject(id);
        text(body + "\nendobj\n");
    }
    void stream(int id, const std::string &dictionary, std::span<const uint8_t> data) {
        beginObject(id);
        // /Length counts only the data. The newline before endstream is outside it.
        text("<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n");
        bytes(data);
        text("\nendstream\nendobj\n");
    }
    void stream(int id, const std::string &dictionary, const std::string &data) {
        stream(id, dictionary, std::span(reinterpret_cast<const uint8_t *>(data.data()), data.size()));
    }
    // The cross-reference table and trailer; every object from 1 to the last was written.
    void finish() {
        const size_t xref = written_ + pending_.size();
        // Entry 0 heads the free list. The size is the last object id plus one.
        text("xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n");
        char entry[24];
        for (size_t id = 1; id < offsets_.size(); ++id) {
            // Each entry must be exactly 20 bytes: a 10-digit offset, a space, "00000", a space,
            // "n", a space and a newline.
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offsets_[id]);
            text(entry);
        }
        text("trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root 1 0 R >>\nstartxref\n" +
             std::to_string(xref) + "\n%%EOF\n");
        flush();
    }
    const files::FileStatus &status() const { return status_; }

private:
    void flush() {
        if (pending_.empty()) return;
        if (status_) status_ = file_.write({reinterpret_cast<const uint8_t *>(pending_.data()), pending_.size()});
        written_ += pending_.size();
        pending_.clear();
    }

    files::AtomicFile &file_;
    files::FileStatus status_;
    std::string pending_;
    size_t written_ = 0;
    std::vector<size_t> offsets_;
};

}  // namespace

void PdfDocument::setDotsPerInch(double dpi) {
    if (dpi > 0) dpi_ = dpi;
}

void PdfDocument::addPage(std::string jpegPath, std::vector<TextWord> words) {
    pages_.push_back({std::move(jpegPath), {}, std::move(words)});
}

void PdfDocument::addPageData(std::vector<uint8_t> jpeg, std::vector<TextWord> words) {
    pages_.push_back({{}, std::move(jpeg), std::move(words)});
}

files::FileStatus PdfDocument::save(const std::string &hostPath) const {
    using files::FileError;
    using files::FileStatus;
    // A document without pages fails before any file is opened.
    if (pages_.empty()) return FileStatus::failure(FileError::GeneralFailure, "no pages for " + hostPath);
    files::AtomicFile file(hostPath);
    if (!file.status()) return file.status();
    PdfWriter out(file);

    // Objects: 1 catalog, 2 page tree, then page, contents and picture of each page, then
    // the text layer's font when any page has words.
    const int count = int(pages_.size());
    // Page i uses ids 3 + 3i, 4 + 3i and 5 + 3i, so the font follows the last picture. With two
    // pages, pages are 3 and 6, contents 4 and 7, pictures 5 and 8, and the font objects 9 to 12.
    const int font = 3 + 3 * count;
    bool anyText = false;
    for (const Page &p : pages_) anyText = anyText || !p.words.empty();

    // The comment line of bytes above 127 marks the file as binary for transfer tools.
    out.text("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    out.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int i = 0; i < count; ++i) kids += (i ? " " : "") + std::to_string(3 + 3 * i) + " 0 R";
    out.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");

    // Points per pixel. At 300 dpi, a 2480 x 3508 pixel picture becomes a 595.2 x 841.92 point
    // page.
    const double scale = 72.0 / dpi_;
    // Reused for every page read from a file, so only one picture is held at a time.
    std::vector<uint8_t> buffer;
    for (int i = 0; i < count; ++i) {
        const Page &page = pages_[size_t(i)];
        const std::string name = page.path.empty() ? "page " + std::to_string(i + 1) : page.path;
        if (!page.path.empty())
            if (FileStatus read = readFileBytes(page.path, buffer); !read) return read;
        const std::span<const uint8_t> jpeg = page.path.empty() ? std::span(page.data) : std::span(buffer);
        std::string why;
        const auto info = readJpegInfo(jpeg, &why);
        if (!info) return FileStatus::failure(FileError::GeneralFailure, "cannot use " + name + ": " + why);

        const double width = info->width * scale, height = info->height * scale;
        const int id = 3 + 3 * i;
        std::string resources = "/XObject << /Im0 " + std::to_string(id + 2) + " 0 R >>";
        if (!page.words.empty()) resources += " /Font << /F1 " + std::to_string(font) + " 0 R >>";
        out.object(id, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(width) + " " + number(height) +
                           "] /Resources << " + resources + " >> /Contents " + std::to_string(id + 1) + " 0 R >>");
        // cm scales the image's unit square to the whole page. Q restores the state before the
        // text is laid over it.
        out.stream(id + 1, "",
                   "q " + number(width) + " 0 0 " + number(height) + " 0 0 cm /Im0 Do Q\n" +
                       textLayer(page.words, scale, height));
        std::string image = "/Type /XObject /Subtype /Image /Width " + std::to_string(info->width) + " /Height " +
                            std::to_string(info->height) + " /ColorSpace " + colourSpace(info->components) +
                            " /BitsPerComponent 8 /Filter /DCTDecode";
        // Adobe-inverted CMYK JPEGs store inverted values. The Decode array flips each channel
        // back.
        if (info->components == 4 && info->adobeInverted) image += " /Decode [1 0 1 0 1 0 1 0]";
        out.stream(id + 2, image, jpeg);
        // Returning here leaves the AtomicFile uncommitted.
        if (!out.status()) return out.status();
    }
    if (anyText) {
        // A Type0 font over an identity-mapped CID font, with no font program. The ToUnicode map
        // alone gives readers the text.
        out.object(font,
                   "<< /Type /Font /Subtype /Type0 /BaseFont /ZelTextLayer /Encoding /Identity-H "
                   "/DescendantFonts [" +
                       std::to_string(font + 1) + " 0 R] /ToUnicode " + std::to_string(font + 3) + " 0 R >>");
        out.object(font + 1,
                   "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ZelTextLayer "
                   "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                   "/FontDescriptor " +
                       std::to_string(font + 2) + " 0 R /DW 1000 /CIDToGIDMap /Identity >>");
        out.object(font + 2,
                   "<< /Type /FontDescriptor /FontName /ZelTextLayer /Flags 4 /FontBBox [0 0 1000 1000] "
                   "/ItalicAngle 0 /Ascent 1000 /Descent 0 /CapHeight 1000 /StemV 80 >>");
        out.stream(font + 3, "", toUnicodeCMap());
    }
    out.finish();
    if (!out.status()) return out.status();
    // The commit happens only after every object and the trailer were written without error.
    return file.commit();
}

}  // namespace zel::pages
