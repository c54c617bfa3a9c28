#pragma once
// A device-independent bitmap in memory: the working frame of the preview and the frames
// grabbed for files. Rows are kept in buffer order (bottom row first for BMP files), each
// padded to the stride. 16-bit images are packed YUY2 (Y0, U, Y1, V per two pixels),
// 24-bit images blue-green-red, 4- and 8-bit images index a palette.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/image/BitmapInfoHeader.h"

namespace zel::capture {

// Drivers describe their frames with the bitmap information header.
using image::BitmapInfoHeader;

class DibImage {
public:
    DibImage() = default;
    // Takes a pixel buffer of stride(width, bitsPerPixel) * height bytes; 4- and 8-bit
    // images get an all-black palette.
    DibImage(int width, int height, int bitsPerPixel, std::unique_ptr<uint8_t[]> bits);
    DibImage(DibImage &&) noexcept = default;
    DibImage &operator=(DibImage &&) noexcept = default;
    DibImage(const DibImage &) = delete;
    DibImage &operator=(const DibImage &) = delete;

    static size_t stride(int width, int bitsPerPixel) { return BitmapInfoHeader::stride(width, bitsPerPixel); }
    static int paletteEntries(int bitsPerPixel) { return BitmapInfoHeader::paletteEntries(bitsPerPixel); }

    // Fills the image from a driver frame described by header: for 4 and 8 bits the palette
    // comes first, then the pixel rows. Fails, leaving the image empty, for other depths,
    // non-positive sizes or a frame shorter than the header says.
    bool load(std::span<const uint8_t> frame, const BitmapInfoHeader &header);
    // Turns by a quarter turn: 90, 180, any other angle 270 (4- and 8-bit images always
    // 270). For rows stored top row first 90 turns clockwise. False for an empty image.
    bool turn(int angle);
    // The part inside (left, top, right, bottom), y counted from the top of the picture,
    // clipped to the picture; an empty image when nothing is left.
    DibImage cutOut(int left, int top, int right, int bottom) const;

    size_t fileImageSize() const;  // 0 for an empty image
    // Writes the BMP file image (fileImageSize() bytes). False for an empty image.
    bool writeTo(uint8_t *destination) const;
    // Creates or truncates the file at a host path and writes the BMP file image.
    bool writeFile(const std::string &path) const;

    void clear();
    bool empty() const { return !bits_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int bitsPerPixel() const { return bitsPerPixel_; }
    size_t stride() const { return stride(width_, bitsPerPixel_); }
    const uint8_t *bits() const { return bits_.get(); }
    uint8_t *bits() { return bits_.get(); }
    const uint8_t *palette() const { return palette_.get(); }

private:
    void turn24(int angle, uint8_t *to) const;
    void turn16(int angle, uint8_t *to) const;
    void turn8To270(uint8_t *to) const;
    void turn4To270(uint8_t *to) const;

    std::unique_ptr<uint8_t[]> bits_;
    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    std::unique_ptr<uint8_t[]> palette_;  // paletteEntries(bitsPerPixel_) * 4 bytes, or null
};

}  // namespace zel::capture
