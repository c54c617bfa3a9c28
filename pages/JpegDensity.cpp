/*
 * Sets the JFIF density of JPEG data. It walks the marker segments from the start marker to the
 * first JFIF APP0 and rewrites its units and densities in place; without one, it inserts a fresh
 * 16-byte APP0 after the start marker. writeJpegDensity reads the file, edits it in memory and
 * replaces it.
 */
#include "pages/JpegDensity.h"

#include <algorithm>

#include "pages/FileBytes.h"
#include "platform/files/AtomicFile.h"

namespace zel::pages {

namespace {

// Writes big-endian, as JPEG stores its 16-bit fields; setJpegDensity keeps values within
// 0..65535.
void put16(uint8_t *p, int v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

}  // namespace

bool setJpegDensity(std::vector<uint8_t> &jpeg, int dotsPerInch) {
    if (dotsPerInch < 1 || dotsPerInch > kLargestDensity) return false;
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return false;
    // JFIF APP0: "JFIF\0", version (2), units (1), X density (2), Y density (2), thumbnail.
    static constexpr uint8_t kJfif[5] = {'J', 'F', 'I', 'F', 0};
    size_t at = 2;
    // The walk stops at the start of scan, at the end of picture, or at bytes that are not a
    // marker, since the header segments all lie before the scan.
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA && jpeg[at + 1] != 0xD9) {
        // The length counts its own two bytes but not the marker's, so the next segment starts at
        // at + 2 + length.
        const size_t length = size_t(jpeg[at + 2] << 8 | jpeg[at + 3]);
        if (length < 2 || at + 2 + length > jpeg.size()) return false;
        // Requiring a length of at least 16 keeps the units and both densities inside the segment.
        if (jpeg[at + 1] == 0xE0 && length >= 16 && std::equal(kJfif, kJfif + 5, &jpeg[at + 4])) {
            uint8_t *units = &jpeg[at + 11];
            units[0] = 1;
            put16(units + 1, dotsPerInch);
            put16(units + 3, dotsPerInch);
            return true;
        }
        at += 2 + length;
    }
    // A minimal APP0: length 16, JFIF version 1.1, units 1 (dots per inch), densities filled in
    // below, and no thumbnail.
    const uint8_t segment[18] = {0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    jpeg.insert(jpeg.begin() + 2, segment, segment + sizeof segment);
    // The marker lands at index 2, so the X density sits at 2 + 12 and the Y density at 2 + 14.
    put16(&jpeg[2 + 12], dotsPerInch);
    put16(&jpeg[2 + 14], dotsPerInch);
    return true;
}

files::FileStatus writeJpegDensity(const std::string &hostPath, int dotsPerInch) {
    std::vector<uint8_t> jpeg;
    if (files::FileStatus read = readFileBytes(hostPath, jpeg); !read) return read;
    if (!setJpegDensity(jpeg, dotsPerInch))
        return files::FileStatus::failure(files::FileError::GeneralFailure,
                                          "cannot set the density of " + hostPath + ": not a JPEG picture");
    return files::replaceHostFile(hostPath, jpeg);
}

}  // namespace zel::pages
