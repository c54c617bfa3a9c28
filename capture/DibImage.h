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
#include <utility>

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
    DibImage(DibImage &&other) noexcept { *this = std::move(other); }
    DibImage &operator=(DibImage &&other) noexcept;  // leaves other empty
    DibImage(const DibImage &) = delete;
    DibImage &operator=(const DibImage &) = delete;

    static size_t stride(int width, int bitsPerPixel) { return BitmapInfoHeader::stride(width, bitsPerPixel); }
    static int paletteEntries(int bitsPerPixel) { return BitmapInfoHeader::paletteEntries(bitsPerPixel); }

    // Fills the image from a driver frame described by header: for 4 and 8 bits the palette
    // comes first, then the pixel rows. Fails, leaving the image empty, for other depths,
    // non-positive sizes or a frame shorter than the header says. An angle other than 0
    // turns the picture as turn(angle) does, straight from the frame.
    bool load(std::span<const uint8_t> frame, const BitmapInfoHeader &header, int angle = 0);
    // Makes the image width x height at a depth of 16 or 24 bits with undefined pixels and
    // returns them; false (empty) for another depth or a non-positive size.
    bool reshape(int width, int height, int bitsPerPixel);
    // Turns by a quarter turn: 90, 180, any other angle 270 (4- and 8-bit images always
    // 270). For rows stored top row first 90 turns clockwise. False for an empty image.
    bool turn(int angle);
    // Stores rows firstRow .. firstRow + count - 1 (buffer order, `from` bytes apart) of a
    // 24-bit picture of width x height into this image, which holds that picture turned by
    // 90 or 270 as turn() turns it (reshape it to height x width first), so that a picture
    // converted a few rows at a time is turned without a copy of the whole. Each call writes
    // only the pixels of its rows; padding is left alone.
    void placeTurnedRows(const uint8_t *rows, size_t from, int firstRow, int count, int width, int height, int angle);
    // The part inside (left, top, right, bottom), y counted from the top of the picture,
    // clipped to the picture; an empty image when nothing is left.
    DibImage cutOut(int left, int top, int right, int bottom) const;

    size_t fileImageSize() const;  // 0 for an empty image
    // Writes the BMP file image (fileImageSize() bytes). False for an empty image.
    bool writeTo(uint8_t *destination) const;
    // Writes the BMP file image of cutOut(left, top, right, bottom) without making the
    // cut-out; returns its size, 0 (nothing written) when nothing is left.
    size_t writePartTo(uint8_t *destination, int left, int top, int right, int bottom) const;
    // Creates or truncates the file at a host path and writes the BMP file image.
    bool writeFile(const std::string &path) const;

    // Empties the image and gives back its storage.
    void clear();
    bool empty() const { return width_ <= 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    int bitsPerPixel() const { return bitsPerPixel_; }
    size_t stride() const { return stride(width_, bitsPerPixel_); }
    const uint8_t *bits() const { return empty() ? nullptr : bits_.bytes.get(); }
    uint8_t *bits() { return empty() ? nullptr : bits_.bytes.get(); }
    const uint8_t *palette() const { return palette_.get(); }

private:
    // The storage of an image: kept when the next picture fits, so that the working frame
    // of the preview and the pictures of grabs take no fresh memory per frame.
    struct Storage {
        std::unique_ptr<uint8_t[]> bytes;
        size_t capacity = 0;
        Storage() = default;
        Storage(Storage &&other) noexcept : bytes(std::move(other.bytes)), capacity(std::exchange(other.capacity, 0)) {}
        Storage &operator=(Storage &&other) noexcept {
            bytes = std::move(other.bytes);
            capacity = std::exchange(other.capacity, 0);
            return *this;
        }
        uint8_t *reserve(size_t count);
    };
    void setEmpty();
    // Clips (left, top, right, bottom) to the picture; false when nothing is left.
    bool clip(int &left, int &top, int &right, int &bottom) const;
    // Turns the picture of the current size and depth at src into `into`, and takes the
    // turned size.
    void turnFrom(const uint8_t *src, int angle, Storage &into);
    void turn24(const uint8_t *src, int angle, uint8_t *to) const;
    void turn16(const uint8_t *src, int angle, uint8_t *to) const;
    void turn8To270(const uint8_t *src, uint8_t *to) const;
    void turn4To270(const uint8_t *src, uint8_t *to) const;

    Storage bits_;
    Storage spare_;  // where turns write, then swapped with bits_
    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    std::unique_ptr<uint8_t[]> palette_;  // paletteEntries(bitsPerPixel_) * 4 bytes, or null
};

}  // namespace zel::capture
