#pragma once
// 24-bit blue-green-red pictures as the cameras' libraries hand them out: rows of width x 3
// bytes, stride bytes apart, stored either top row first or (device-independent bitmaps,
// the raw-sensor camera's stills) bottom row first. Coordinates are always counted from the
// top-left corner of the picture as it is seen, whichever order the rows are stored in.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/image/BgrRows.h"

namespace zel::pages {

enum class RowOrder { TopDown, BottomUp };

// A picture owned by someone else.
struct BgrView {
    const uint8_t *pixels = nullptr;  // first stored row
    int width = 0, height = 0;
    ptrdiff_t stride = 0;  // bytes from one stored row to the next
    RowOrder order = RowOrder::TopDown;

    // Row y counted from the top of the picture.
    const uint8_t *row(int y) const {
        return pixels + stride * ptrdiff_t(order == RowOrder::TopDown ? y : height - 1 - y);
    }
    // The same rows for the platform's picture writers, and back.
    image::BgrRows rows() const { return {pixels, width, height, stride, order == RowOrder::BottomUp}; }
    static BgrView of(const image::BgrRows &r) {
        return {r.pixels, r.width, r.height, r.stride, r.bottomUp ? RowOrder::BottomUp : RowOrder::TopDown};
    }
};

// A picture of its own, rows top-down and packed (stride width x 3).
struct BgrImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;

    BgrView view() const { return {pixels.data(), width, height, ptrdiff_t(width) * 3, RowOrder::TopDown}; }
};

}  // namespace zel::pages
