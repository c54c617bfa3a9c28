#pragma once
// Reads an uncompressed 24-bit BMP file into memory and hands out its rows top row first,
// whichever order the file stores them in.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zel::jpgdll {

class BmpReader {
public:
    // False when the file cannot be read or is not an uncompressed 24-bit BMP whose rows
    // are all present.
    bool read(const std::string &path);
    int width() const { return width_; }
    int height() const { return height_; }
    // Row y counted from the top of the picture: 3 * width bytes of blue, green, red.
    const uint8_t *row(int y) const;

private:
    std::vector<uint8_t> file_;
    size_t pixels_ = 0;
    size_t stride_ = 0;
    int width_ = 0, height_ = 0;
    bool bottomUp_ = true;
};

}  // namespace zel::jpgdll
