/*
 * Checks a JPEG in memory for embedding as it is. readJpegInfo walks the marker segments from the
 * start marker to the first scan, takes the size and components from the frame header, and notes
 * an Adobe APP14 segment. It then requires the end marker at the end of the data. Each refusal
 * writes its reason through why when that is given.
 */
#include "pages/JpegInfo.h"

#include <algorithm>

namespace zel::pages {

namespace {

int be16(const uint8_t *p) { return p[0] << 8 | p[1]; }

std::optional<JpegInfo> refuse(std::string *why, const char *text) {
    if (why) *why = text;
    return std::nullopt;
}

// Whether the file ends with the end-of-picture marker; zero padding after it (some writers
// round files up) is allowed, a cut-off scan is not.
bool endsWithEoi(std::span<const uint8_t> jpeg) {
    size_t end = jpeg.size();
    // Only the last 4096 bytes are scanned for padding, so a longer run of zeros counts as cut
    // off.
    const size_t stop = end > 4096 ? end - 4096 : 0;
    while (end > stop && jpeg[end - 1] == 0x00) --end;
    return end >= 2 && jpeg[end - 2] == 0xFF && jpeg[end - 1] == 0xD9;
}

}  // namespace

std::optional<JpegInfo> readJpegInfo(std::span<const uint8_t> jpeg, std::string *why) {
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return refuse(why, "not a JPEG picture");
    JpegInfo info;
    bool frame = false;
    size_t at = 2;
    // Segments up to the first scan; the frame header comes before it.
    for (;;) {
        while (at < jpeg.size() && jpeg[at] == 0xFF && at + 1 < jpeg.size() && jpeg[at + 1] == 0xFF) ++at;
        if (at + 4 > jpeg.size() || jpeg[at] != 0xFF) return refuse(why, "the JPEG picture is damaged or cut off");
        const uint8_t marker = jpeg[at + 1];
        if (marker == 0xD9) return refuse(why, "the JPEG picture holds no picture data");
        // TEM and RST0..RST7 stand alone with no length field.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
            at += 2;
            continue;
        }
        const size_t length = size_t(be16(&jpeg[at + 2]));
        if (length < 2 || at + 2 + length > jpeg.size()) return refuse(why, "the JPEG picture is damaged or cut off");
        const uint8_t *body = &jpeg[at + 4];
        // Frame headers use C0..CF, except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // conditioning).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // Only C0 baseline, C1 extended sequential and C2 progressive pass; the other frame
            // kinds are lossless, differential or arithmetic-coded.
            if (marker != 0xC0 && marker != 0xC1 && marker != 0xC2)
                return refuse(why, "the JPEG picture is lossless or arithmetic-coded, which PDF readers do not show");
            if (length < 8) return refuse(why, "the JPEG picture is damaged or cut off");
            // The frame body holds the precision, then height and width big-endian, then the
            // component count: a 640 x 480 frame reads 01 E0 then 02 80.
            info.height = be16(body + 1);
            info.width = be16(body + 3);
            info.components = body[5];
            if (body[0] != 8) return refuse(why, "the JPEG picture has 12-bit samples, which PDF readers do not show");
            if (info.width == 0 || info.height == 0)
                return refuse(why, "the JPEG picture does not give its size in its header");
            if (info.components != 1 && info.components != 3 && info.components != 4)
                return refuse(why, "the JPEG picture has an unusual number of colour components");
            frame = true;
        } else if (marker == 0xEE && length >= 14 && std::equal(body, body + 5, "Adobe")) {
            info.adobeInverted = true;
        } else if (marker == 0xDA) {
            // A scan that comes before any frame header is refused.
            if (!frame) return refuse(why, "the JPEG picture is damaged or cut off");
            break;
        }
        at += 2 + length;
    }
    // The end marker is checked only after the header walk has succeeded.
    if (!endsWithEoi(jpeg)) return refuse(why, "the JPEG picture is cut off");
    return info;
}

}  // namespace zel::pages
