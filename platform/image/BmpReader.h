#pragma once
// Reads the headers of a BMP file and hands out its rows top row first, whichever order
// the file stores them in. Accepts uncompressed 8-bit (with colour table), 24-bit and
// 32-bit pictures (32-bit also with bit fields, read as blue, green, red, unused).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/image/BgrRows.h"
#include "platform/image/BitmapInfoHeader.h"
#include "zel/export.h"

namespace zel::image {

class ZEL_PLATFORM_API BmpReader {
public:
    BmpReader() = default;
    BmpReader(const BmpReader &) = delete;
    BmpReader &operator=(const BmpReader &) = delete;

    // Checks a file image in memory, which must outlive the reader's use. Pictures wider or
    // taller than maxSide are refused. False with a reason in error() when the headers are
    // not of an accepted BMP or the file is shorter than they say.
    bool parse(std::span<const uint8_t> file, int maxSide);
    // Reads the file at a host path and parses it. Only a regular file of at most maxBytes
    // is read (see files::readRegularFile).
    bool read(const std::string &hostPath, int maxSide, size_t maxBytes);
    const char *error() const { return error_; }

    const BitmapInfoHeader &info() const { return info_; }
    int width() const { return info_.width; }
    int height() const { return height_; }
    int bitsPerPixel() const { return info_.bitCount; }
    // Row y counted from the top of the picture: stored bytes of width pixels.
    const uint8_t *row(int y) const;
    // All rows as stored, for the picture writers and the page algorithms (24-bit pictures).
    BgrRows bgrRows() const { return {pixels_, width(), height_, ptrdiff_t(stride_), !topDown_}; }
    // The colour table of 8-bit pictures, 4 bytes (blue, green, red, reserved) an entry:
    // the count the header gives, or 256 when it gives none or more.
    const uint8_t *palette() const { return palette_; }
    uint32_t paletteEntries() const { return paletteEntries_; }

private:
    bool fail(const char *why);

    std::vector<uint8_t> owned_;
    std::span<const uint8_t> file_;
    BitmapInfoHeader info_;
    const char *error_ = "";
    const uint8_t *pixels_ = nullptr;
    const uint8_t *palette_ = nullptr;
    uint32_t paletteEntries_ = 0;
    size_t stride_ = 0;
    int height_ = 0;
    bool topDown_ = false;
};

}  // namespace zel::image
