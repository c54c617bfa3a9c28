#include "capture/DibImage.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "capture/Bgr24QuarterTurn.h"
#include "capture/Yuy2QuarterTurn.h"
#include "platform/image/BmpWriter.h"

namespace zel::capture {

DibImage::DibImage(int width, int height, int bitsPerPixel, std::unique_ptr<uint8_t[]> bits)
    : width_(width), height_(height), bitsPerPixel_(bitsPerPixel) {
    bits_.bytes = std::move(bits);
    bits_.capacity = bits_.bytes ? stride(width, bitsPerPixel) * static_cast<size_t>(height) : 0;
    if (!bits_.bytes) width_ = height_ = bitsPerPixel_ = 0;
    // Palette depths get a black table, so that every image can be written out.
    if (const int entries = paletteEntries(bitsPerPixel))
        palette_ = std::make_unique<uint8_t[]>(static_cast<size_t>(entries) * 4);
}

DibImage &DibImage::operator=(DibImage &&other) noexcept {
    if (this == &other) return *this;
    bits_ = std::move(other.bits_);
    spare_ = std::move(other.spare_);
    palette_ = std::move(other.palette_);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    bitsPerPixel_ = std::exchange(other.bitsPerPixel_, 0);
    return *this;
}

uint8_t *DibImage::Storage::reserve(size_t count) {
    if (count > capacity) {
        bytes.reset();  // the old contents are not needed: never hold both
        bytes = std::make_unique_for_overwrite<uint8_t[]>(count);
        capacity = count;
    }
    return bytes.get();
}

void DibImage::setEmpty() {
    palette_.reset();
    width_ = height_ = bitsPerPixel_ = 0;
}

void DibImage::clear() {
    setEmpty();
    bits_ = {};
    spare_ = {};
}

bool DibImage::load(std::span<const uint8_t> frame, const BitmapInfoHeader &header, int angle) {
    setEmpty();
    const int depth = header.bitCount;
    if (depth != 4 && depth != 8 && depth != 16 && depth != 24) return false;
    if (header.width <= 0 || header.height <= 0) return false;
    size_t entries = static_cast<size_t>(paletteEntries(depth));
    if (header.clrUsed != 0 && header.clrUsed < entries) entries = header.clrUsed;
    const size_t pixelBytes = stride(header.width, depth) * static_cast<size_t>(header.height);
    if (frame.size() < entries * 4 || frame.size() - entries * 4 < pixelBytes) return false;

    if (depth <= 8) {
        // The table always has the full number of entries, so that a BMP file image written
        // later never reads past it; colours the frame does not list stay black.
        palette_ = std::make_unique<uint8_t[]>(static_cast<size_t>(paletteEntries(depth)) * 4);
        std::memcpy(palette_.get(), frame.data(), entries * 4);
    }
    width_ = header.width;
    height_ = header.height;
    bitsPerPixel_ = depth;
    const uint8_t *pixels = frame.data() + entries * 4;
    if (angle == 0) std::memcpy(bits_.reserve(pixelBytes), pixels, pixelBytes);
    else turnFrom(pixels, angle, bits_);
    return true;
}

bool DibImage::reshape(int width, int height, int bitsPerPixel) {
    setEmpty();
    if ((bitsPerPixel != 16 && bitsPerPixel != 24) || width <= 0 || height <= 0) return false;
    bits_.reserve(stride(width, bitsPerPixel) * static_cast<size_t>(height));
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
    return true;
}

bool DibImage::turn(int angle) {
    if (empty()) return false;
    turnFrom(bits_.bytes.get(), angle, spare_);
    std::swap(bits_, spare_);
    return true;
}

void DibImage::turnFrom(const uint8_t *src, int angle, Storage &into) {
    if (bitsPerPixel_ <= 8 || (angle != 90 && angle != 180)) angle = 270;
    const int newWidth = angle == 180 ? width_ : height_;
    const int newHeight = angle == 180 ? height_ : width_;
    const size_t newStride = stride(newWidth, bitsPerPixel_);
    const size_t bytes = newStride * static_cast<size_t>(newHeight);
    uint8_t *to = into.reserve(bytes);
    // Row padding, and the odd last row or column that the paired 16- and 4-bit rules do
    // not carry over, stay zero; unpadded 24-bit rows and even-sized YUY2 images are
    // written completely.
    const bool unpadded = newStride * 8 == static_cast<size_t>(newWidth) * bitsPerPixel_;
    const bool written = bitsPerPixel_ == 24 || (bitsPerPixel_ == 16 && width_ % 2 == 0 && height_ % 2 == 0);
    if (!unpadded || !written) std::memset(to, 0, bytes);

    switch (bitsPerPixel_) {
    case 24: turn24(src, angle, to); break;
    case 16: turn16(src, angle, to); break;
    case 8: turn8To270(src, to); break;
    default: turn4To270(src, to); break;
    }
    width_ = newWidth;
    height_ = newHeight;
}

void DibImage::placeTurnedRows(const uint8_t *rows, size_t from, int firstRow, int count, int width, int height,
                               int angle) {
    const size_t into = stride(height, 24);
    // Turned by 90, buffer row y becomes column height - 1 - y; by 270, column y. A call
    // turns its rows as a picture of `count` rows into the columns they become; the turn
    // moves the last column of its picture 3 bytes at a time, so calls never overlap.
    uint8_t *to = bits_.bytes.get();
    if (angle == 90)
        bgr24QuarterTurn(rows, from, width, count, to + static_cast<size_t>(height - firstRow - count) * 3, into, true);
    else bgr24QuarterTurn(rows, from, width, count, to + static_cast<size_t>(firstRow) * 3, into, false);
}

void DibImage::turn24(const uint8_t *src, int angle, uint8_t *to) const {
    const int w = width_, h = height_;
    const size_t from = stride(w, 24);
    if (angle == 180) {
        // (x, y) -> (w - 1 - x, h - 1 - y)
        for (int y = 0; y < h; ++y) {
            const uint8_t *s = src + static_cast<size_t>(y) * from;
            uint8_t *d = to + static_cast<size_t>(h - 1 - y) * from + static_cast<size_t>(w - 1) * 3;
            for (int x = 0; x < w; ++x, s += 3, d -= 3) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
        }
        return;
    }
    const size_t into = stride(h, 24);
    bgr24QuarterTurn(src, from, w, h, to, into, angle == 90);
}

void DibImage::turn16(const uint8_t *src, int angle, uint8_t *to) const {
    const int w = width_, h = height_;
    const size_t from = stride(w, 16);
    if (angle == 180) {
        // Each group moves to the mirrored place with its two luma samples swapped.
        for (int y = 0; y < h; ++y) {
            const uint8_t *s = src + static_cast<size_t>(y) * from;
            uint8_t *d = to + static_cast<size_t>(h - 1 - y) * from;
            for (int g = 0; g < w / 2; ++g, s += 4) {
                uint8_t *p = d + static_cast<size_t>(w / 2 - 1 - g) * 4;
                p[0] = s[2];
                p[1] = s[1];
                p[2] = s[0];
                p[3] = s[3];
            }
        }
        return;
    }
    yuy2QuarterTurn(src, from, w, h, to, stride(h, 16), angle == 90);
}

void DibImage::turn8To270(const uint8_t *src, uint8_t *to) const {
    // (x, y) -> (y, w - 1 - x)
    const int w = width_, h = height_;
    const size_t from = stride(w, 8), into = stride(h, 8);
    for (int y = 0; y < h; ++y) {
        const uint8_t *s = src + static_cast<size_t>(y) * from;
        for (int x = 0; x < w; ++x) to[static_cast<size_t>(w - 1 - x) * into + y] = s[x];
    }
}

void DibImage::turn4To270(const uint8_t *src, uint8_t *to) const {
    // Two rows and two columns at a time: source byte b of rows 2i and 2i + 1 (columns 2b
    // high nibble, 2b + 1 low nibble) gives byte i of the new rows w - 1 - 2b and w - 2 - 2b.
    const int w = width_, h = height_;
    const size_t from = stride(w, 4), into = stride(h, 4);
    for (int i = 0; i < h / 2; ++i) {
        const uint8_t *r0 = src + static_cast<size_t>(2 * i) * from;
        const uint8_t *r1 = r0 + from;
        for (int b = 0; b < w / 2; ++b) {
            const uint8_t s0 = r0[b], s1 = r1[b];
            to[static_cast<size_t>(w - 1 - 2 * b) * into + i] = static_cast<uint8_t>((s0 & 0xF0) | (s1 >> 4));
            to[static_cast<size_t>(w - 2 - 2 * b) * into + i] = static_cast<uint8_t>((s0 << 4) | (s1 & 0x0F));
        }
    }
}

bool DibImage::clip(int &left, int &top, int &right, int &bottom) const {
    if (empty()) return false;
    if (top <= 0) top = 0;
    else if (top > height_) return false;
    if (left <= 0) left = 0;
    else if (left > width_) return false;
    if (right <= 0) return false;
    if (right > width_) right = width_;
    if (bottom <= 0) return false;
    if (bottom > height_) bottom = height_;
    return right > left && bottom > top;
}

namespace {

// Rows top .. bottom - 1 (picture rows) of bits, stored bottom row first, from left to
// right - 1, into rows of `into` bytes with zero padding.
void copyPart(const uint8_t *bits, size_t from, int height, int bitsPerPixel, int left, int top, int right, int bottom,
              uint8_t *to, size_t into) {
    const size_t offset = static_cast<size_t>(left) * bitsPerPixel / 8;
    const size_t count = static_cast<size_t>(right - left) * bitsPerPixel / 8;
    // Picture rows top .. bottom - 1 are buffer rows height - bottom .. height - top - 1.
    for (int k = 0; k < bottom - top; ++k) {
        uint8_t *d = to + static_cast<size_t>(k) * into;
        std::memcpy(d, bits + static_cast<size_t>(height - bottom + k) * from + offset, count);
        std::memset(d + count, 0, into - count);
    }
}

}  // namespace

DibImage DibImage::cutOut(int left, int top, int right, int bottom) const {
    if (!clip(left, top, right, bottom)) return {};
    const int newWidth = right - left, newHeight = bottom - top;
    const size_t into = stride(newWidth, bitsPerPixel_);
    auto bits = std::make_unique_for_overwrite<uint8_t[]>(into * newHeight);
    copyPart(bits_.bytes.get(), stride(), height_, bitsPerPixel_, left, top, right, bottom, bits.get(), into);
    DibImage cut(newWidth, newHeight, bitsPerPixel_, std::move(bits));
    if (palette_) {
        const size_t paletteBytes = static_cast<size_t>(paletteEntries(bitsPerPixel_)) * 4;
        cut.palette_ = std::make_unique_for_overwrite<uint8_t[]>(paletteBytes);
        std::memcpy(cut.palette_.get(), palette_.get(), paletteBytes);
    }
    return cut;
}

namespace {

// The headers of the file image carry only the geometry; the colour table is the image's.
image::BitmapInfoHeader fileInfo(const DibImage &image) {
    image::BitmapInfoHeader info;
    info.width = image.width();
    info.height = image.height();
    info.bitCount = static_cast<uint16_t>(image.bitsPerPixel());
    return info;
}

std::span<const uint8_t> paletteOf(const DibImage &image) {
    return {image.palette(), static_cast<size_t>(DibImage::paletteEntries(image.bitsPerPixel())) * 4};
}

}  // namespace

size_t DibImage::fileImageSize() const {
    if (empty()) return 0;
    return image::bmpFileSize(fileInfo(*this), paletteOf(*this).size());
}

bool DibImage::writeTo(uint8_t *destination) const {
    if (empty()) return false;
    const std::vector<uint8_t> head = image::bmpFileHead(fileInfo(*this), paletteOf(*this));
    std::memcpy(destination, head.data(), head.size());
    std::memcpy(destination + head.size(), bits_.bytes.get(), stride() * static_cast<size_t>(height_));
    return true;
}

size_t DibImage::writePartTo(uint8_t *destination, int left, int top, int right, int bottom) const {
    if (!clip(left, top, right, bottom)) return 0;
    image::BitmapInfoHeader info = fileInfo(*this);
    info.width = right - left;
    info.height = bottom - top;
    const std::vector<uint8_t> head = image::bmpFileHead(info, paletteOf(*this));
    std::memcpy(destination, head.data(), head.size());
    copyPart(bits_.bytes.get(), stride(), height_, bitsPerPixel_, left, top, right, bottom, destination + head.size(),
             stride(info.width, bitsPerPixel_));
    return image::bmpFileSize(info, paletteOf(*this).size());
}

bool DibImage::writeFile(const std::string &path) const {
    if (empty()) return false;
    return image::writeBmpFile(path, fileInfo(*this), paletteOf(*this), bits_.bytes.get(), stride());
}

}  // namespace zel::capture
