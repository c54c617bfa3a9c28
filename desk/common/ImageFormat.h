#pragma once
// Picture formats by file extension, as codes the thumbnail and viewer decoders take.
// The extension is compared without case on the last three characters of the path, and on
// the last four for "jpeg", "tiff" and "wbmp"; anything else is 0 (not a picture).
#include <string_view>

namespace zel::desk {

enum ImageFormatCode {
    kFormatNone = 0,
    kFormatBmp = 1,
    kFormatGif = 2,
    kFormatJpeg = 3,
    kFormatPng = 4,
    kFormatIco = 5,
    kFormatTiff = 6,
    kFormatTga = 7,
    kFormatPcx = 8,
    kFormatWbmp = 9,
    kFormatWmf = 10,
    kFormatJp2 = 11,
    kFormatJpc = 12,
    kFormatPgx = 13,
    kFormatPnm = 14,
    kFormatRas = 15,
    kFormatMng = 17,
};

// The capture control's table, and the desktop program's, which adds "mng" and "jng".
enum class ImageFormatTable { Control, Desktop };

int imageFormatCode(std::string_view path, ImageFormatTable table = ImageFormatTable::Control);

}  // namespace zel::desk
