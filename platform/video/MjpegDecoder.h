#pragma once
// Motion-JPEG frames of a camera decoded into YUY2 with libjpeg-turbo: the decoder's
// Y, Cb, Cr samples are packed in pairs, each pair taking the mean of its two colour samples.
// Frames without Huffman tables (as UVC cameras send them) use the standard tables.
#include <cstddef>
#include <cstdint>

namespace zel::video {

// False when the data is not a JPEG picture of exactly width x height.
bool decodeMjpegToYuy2(const uint8_t *jpeg, size_t size, int width, int height, uint8_t *yuy2);

}  // namespace zel::video
