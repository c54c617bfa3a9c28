/*
 * Checks the headers of a BMP held in memory and records pointers into it, so row() and bgrRows()
 * only compute addresses. read loads the file into owned_ and parses that buffer, so the pointers
 * stay valid until another read replaces it. After parse fails, pixels_ and palette_ are null.
 */
#include "platform/image/BmpReader.h"

#include "platform/files/FileSystem.h"
#include "platform/image/LittleEndian.h"

namespace zel::image {

bool BmpReader::fail(const char *why) {
    error_ = why;
    return false;
}

// readRegularFile enforces maxBytes before anything is allocated.
bool BmpReader::read(const std::string &hostPath, int maxSide, size_t maxBytes) {
    if (!files::readRegularFile(hostPath, maxBytes, owned_))
        return fail("cannot read the file as a BMP of accepted size");
    return parse(owned_, maxSide);
}

bool BmpReader::parse(std::span<const uint8_t> file, int maxSide) {
    file_ = file;
    // Clears the old pointers first, so a failed parse leaves none from an earlier file.
    pixels_ = palette_ = nullptr;
    paletteEntries_ = 0;
    const size_t size = file.size();
    if (size < bmpFileHeaderBytes + BitmapInfoHeader::bytes || file[0] != 'B' || file[1] != 'M')
        return fail("not a BMP file");
    // The offset of the pixel data sits at byte 10 of the file header.
    const uint32_t dataOffset = loadLe32(file.data() + 10);
    info_ = BitmapInfoHeader::decode(file.data() + bmpFileHeaderBytes);
    // A larger header (a newer version) is allowed; only its first 40 bytes are decoded, and the
    // palette starts after the whole header.
    if (info_.size < BitmapInfoHeader::bytes || bmpFileHeaderBytes + uint64_t(info_.size) > size)
        return fail("unsupported BMP header");
    topDown_ = info_.height < 0;
    // Negated in 64 bits, so INT32_MIN cannot overflow.
    const int64_t height = topDown_ ? -int64_t(info_.height) : info_.height;
    if (info_.width <= 0 || height <= 0 || info_.width > maxSide || height > maxSide) return fail("bad BMP size");
    const int bits = info_.bitCount;
    if (bits != 8 && bits != 24 && bits != 32) return fail("BMP depth other than 8, 24 or 32 bits");
    // Compression 3 (bit fields) is accepted only at 32 bits; the masks are not read.
    if (!(info_.compression == 0 || (info_.compression == 3 && bits == 32))) return fail("compressed BMP");
    stride_ = BitmapInfoHeader::stride(info_.width, bits);
    // Checking dataOffset first keeps the subtraction from wrapping. For example, width 3 at 24
    // bits gives a stride of 12, so a height of 2 needs 24 bytes after dataOffset.
    if (dataOffset > size || uint64_t(stride_) * uint64_t(height) > size - dataOffset) return fail("truncated BMP");
    if (bits == 8) {
        const size_t paletteAt = bmpFileHeaderBytes + info_.size;
        paletteEntries_ = info_.clrUsed == 0 || info_.clrUsed > 256 ? 256 : info_.clrUsed;
        // The colour table must end before the pixel data starts.
        if (paletteAt + 4 * uint64_t(paletteEntries_) > dataOffset) {
            paletteEntries_ = 0;
            return fail("truncated BMP palette");
        }
        palette_ = file.data() + paletteAt;
    }
    height_ = static_cast<int>(height);
    pixels_ = file.data() + dataOffset;
    error_ = "";
    return true;
}

const uint8_t *BmpReader::row(int y) const {
    // y is not checked and must lie in 0..height()-1; in a bottom-up file, y = 0 is the last
    // stored row.
    const size_t stored = topDown_ ? size_t(y) : size_t(height_ - 1 - y);
    return pixels_ + stored * stride_;
}

}  // namespace zel::image
