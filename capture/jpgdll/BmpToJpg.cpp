// BmpToJpg: reads a 24-bit BMP file and writes it as a baseline JPEG file (quality 90,
// 4:2:0 chroma sampling, JFIF header). Both paths may be in Windows form.

#include "platform/files/PathMapper.h"
#include "platform/image/BmpReader.h"
#include "platform/image/JpegFileWriter.h"

namespace {

constexpr int quality = 90;
constexpr int maxSide = 65500;  // JPEG's limit
// Far beyond the largest picture the capture library writes (a 9 MB BMP file image): larger
// files are refused rather than read into memory.
constexpr size_t maxFileBytes = size_t(256) << 20;

}  // namespace

extern "C" __attribute__((visibility("default"))) int BmpToJpg(const char *bmpPath, const char *jpgPath) {
    if (!bmpPath || !jpgPath) return 0;
    const std::string from = zel::files::mapPath(bmpPath).host, to = zel::files::mapPath(jpgPath).host;
    if (from.empty() || to.empty()) return 0;
    zel::image::BmpReader bmp;
    if (!bmp.read(from, maxSide, maxFileBytes) || bmp.bitsPerPixel() != 24 || bmp.info().compression != 0) return 0;
    // The JPEG replaces the file as a whole: a failed write keeps any old file.
    return zel::image::writeJpegFile(to, bmp.bgrRows(), quality) ? 1 : 0;
}
