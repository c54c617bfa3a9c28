/*
 * Writes BMP files. bmpFileHead lays out the file header, the information header and the colour
 * table. writeBmpFile writes that head and then the rows through an AtomicFile and reports the
 * result of commit. writeBgrBmpFile copies a BgrRows picture, in either order, into a padded
 * bottom-up buffer and passes it on to writeBmpFile.
 */
#include "platform/image/BmpWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/files/AtomicFile.h"
#include "platform/image/LittleEndian.h"

namespace zel::image {

// Uses |height|, so top-down headers count the same; a 10x5 24-bit picture with no palette gives
// 14 + 40 + 32 * 5 = 214.
size_t bmpFileSize(const BitmapInfoHeader &info, size_t paletteBytes) {
    return bmpFileHeaderBytes + BitmapInfoHeader::bytes + paletteBytes +
           BitmapInfoHeader::stride(info.width, info.bitCount) * static_cast<size_t>(std::abs(info.height));
}

std::vector<uint8_t> bmpFileHead(const BitmapInfoHeader &info, std::span<const uint8_t> palette) {
    std::vector<uint8_t> head(bmpFileHeaderBytes + BitmapInfoHeader::bytes + palette.size(), 0);
    uint8_t *p = head.data();
    p[0] = 'B';
    p[1] = 'M';
    storeLe32(p + 2, static_cast<uint32_t>(bmpFileSize(info, palette.size())));
    // The pixels start right after the colour table, so their offset is the size of the head.
    storeLe32(p + 10, static_cast<uint32_t>(head.size()));
    info.encode(p + bmpFileHeaderBytes);
    if (!palette.empty()) std::memcpy(p + bmpFileHeaderBytes + BitmapInfoHeader::bytes, palette.data(), palette.size());
    return head;
}

bool writeBmpFile(const std::string &hostPath, const BitmapInfoHeader &info, std::span<const uint8_t> palette,
                  const uint8_t *rows, size_t rowBytes) {
    files::AtomicFile file(hostPath);
    file.write(bmpFileHead(info, palette));
    const size_t stride = BitmapInfoHeader::stride(info.width, info.bitCount);
    const size_t count = static_cast<size_t>(std::abs(info.height));
    // Rows already a stride apart are written in one call.
    if (rowBytes == stride) {
        file.write({rows, stride * count});
    } else {
        // Each row is copied into a zeroed stride, so the padding is always written as zeros.
        std::vector<uint8_t> padded(stride, 0);
        // From a wider source row only the first stride bytes are taken; after a narrower one the
        // tail keeps its zeros.
        const size_t used = std::min(rowBytes, stride);
        // No more rows are written once the file reports a failed write.
        for (size_t y = 0; y < count && file.status(); ++y) {
            std::memcpy(padded.data(), rows + y * rowBytes, used);
            file.write(padded);
        }
    }
    return file.commit().ok();
}

bool writeBgrBmpFile(const std::string &hostPath, const BgrRows &picture) {
    if (hostPath.empty() || !picture.pixels || picture.width < 1 || picture.height < 1) return false;
    const size_t stride = BitmapInfoHeader::stride(picture.width, 24);
    std::vector<uint8_t> rows(stride * size_t(picture.height));
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(&rows[stride * size_t(picture.height - 1 - y)], picture.row(y), size_t(picture.width) * 3);
    return writeBmpFile(hostPath, BitmapInfoHeader::forPicture(picture.width, picture.height, 24), {}, rows.data(),
                        stride);
}

}  // namespace zel::image
