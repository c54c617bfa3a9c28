/*
 * Loads the whole BMP file into file_, checks its headers and works out the row stride and the
 * pixel offset. row() then hands out rows top first from those values, so read must succeed before
 * row is used.
 */
#include "capture/jpgdll/BmpReader.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace zel::jpgdll {

namespace {

uint32_t u32(const uint8_t *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t u16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

bool BmpReader::read(const std::string &path) {
    std::unique_ptr<FILE, int (*)(FILE *)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f || std::fseek(f.get(), 0, SEEK_END) != 0) return false;
    const long size = std::ftell(f.get());
    if (size < 54 || std::fseek(f.get(), 0, SEEK_SET) != 0) return false;
    file_.resize(size_t(size));
    if (std::fread(file_.data(), 1, file_.size(), f.get()) != file_.size()) return false;

    const uint8_t *h = file_.data();
    if (h[0] != 'B' || h[1] != 'M' || u32(h + 14) < 40) return false;
    const int32_t width = int32_t(u32(h + 18)), height = int32_t(u32(h + 22));
    // Only 24 bits per pixel with no compression pass. INT32_MIN is refused because negating it
    // below would overflow.
    if (u16(h + 28) != 24 || u32(h + 30) != 0 || width <= 0 || height == 0 || height == INT32_MIN) return false;
    if (width > 65500 || height > 65500 || height < -65500) return false;  // beyond JPEG's limits
    width_ = width;
    height_ = height < 0 ? -height : height;
    bottomUp_ = height > 0;
    // Rows are padded to four bytes: width 5 gives 15 bytes, rounded up to a stride of 16.
    stride_ = (size_t(width_) * 3 + 3) & ~size_t(3);
    pixels_ = u32(h + 10);
    // Dividing the bytes after the pixel offset by the stride checks that every row fits, without
    // multiplying height by stride.
    return pixels_ <= file_.size() && (file_.size() - pixels_) / stride_ >= size_t(height_);
}

const uint8_t *BmpReader::row(int y) const {
    // Bottom-up files store the top row last: with height 4, y 0 is stored row 3.
    const size_t stored = bottomUp_ ? size_t(height_ - 1 - y) : size_t(y);
    return file_.data() + pixels_ + stored * stride_;
}

}  // namespace zel::jpgdll
