#pragma once
// What a page writer needs to know of a JPEG file to embed it as it is: the picture's size
// and colour components, read from the frame header without decoding anything. Only the
// Huffman-coded DCT kinds every PDF reader decodes (baseline, extended, progressive) are
// accepted; lossless and arithmetic-coded files, files without a frame or scan and files cut
// off before their end marker are refused with the reason.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace zel::pages {

struct JpegInfo {
    int width = 0;
    int height = 0;
    int components = 0;          // 1 grey, 3 colour, 4 CMYK
    bool adobeInverted = false;  // CMYK stored inverted, as an Adobe marker says
};

// The file's facts, or nothing with the reason in why.
std::optional<JpegInfo> readJpegInfo(std::span<const uint8_t> jpeg, std::string *why = nullptr);

}  // namespace zel::pages
