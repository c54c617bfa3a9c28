#pragma once
// A printed page lying on a desk: white paper with a red heading, lines of black text, one
// line of blue text and a colour picture, the brown desk showing around the sheet.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sim/Scene.h"
#include "zel/export.h"

namespace zel::sim {

class ZEL_PLATFORM_API PageScene : public Scene {
public:
    // Page 0 is the camera's usual page; other numbers give pages of a book, each with its
    // own text and its number at the foot.
    explicit PageScene(int page = 0);
    Rgb reflectance(float u, float v) const override;

private:
    // Glyph number (0 = blank) of every character cell of every text line.
    std::vector<std::vector<uint8_t>> lines_;
    std::vector<uint64_t> glyphs_;  // 6 x 8 bitmaps, bit (row * 6 + column)
    std::string footer_;            // "PAGE n" on a book's page n; empty on page 0
};

// A clean white sheet that fills the whole field of view.
class WhiteScene : public Scene {
public:
    Rgb reflectance(float, float) const override { return {0.90f, 0.90f, 0.89f}; }
};

}  // namespace zel::sim
