#include "platform/sim/PageScene.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zel::sim {

namespace {

// Layout of the page in units of the upright portrait view (3 wide by 4 high): an A4-like
// sheet with a little desk around it. Letters are about 22 x 25 pixels of a 1536 x 2048
// picture.
constexpr float pageLeft = 0.07f, pageRight = 0.93f, pageTop = 0.05f, pageBottom = 0.95f;
constexpr float textLeft = 0.14f, textRight = 0.86f;
constexpr float headingTop = 0.09f, headingHeight = 0.024f, headingCell = 0.0267f;
constexpr float bodyTop = 0.135f, linePitch = 0.0225f, glyphHeight = 0.012f, glyphCell = 0.014f;
constexpr int bodyLines = 34;
constexpr int blueLine = 7;
constexpr float photoLeft = 0.46f, photoRight = 0.84f, photoTop = 0.64f, photoBottom = 0.82f;

// A book's page carries its number in real letters at the foot ("PAGE 7"), which text
// recognition reads back.
constexpr float footerTop = 0.91f, footerHeight = 0.024f, footerCell = 0.024f;

constexpr Rgb paper{0.88f, 0.87f, 0.84f};
constexpr Rgb blackInk{0.06f, 0.06f, 0.07f};
constexpr Rgb redInk{0.70f, 0.10f, 0.08f};
constexpr Rgb blueInk{0.10f, 0.20f, 0.65f};

uint32_t mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Character cells of one line: words of 2..9 letters with one blank between them, the last
// line of a paragraph ending early.
std::vector<uint8_t> layoutLine(int line, int cells, int glyphCount, bool lastOfParagraph) {
    std::vector<uint8_t> out(cells, 0);
    const int end = lastOfParagraph ? cells * (30 + int(mix(line * 977u) % 50)) / 100 : cells;
    int at = 0, word = 0;
    while (at < end) {
        const int length = 2 + int(mix(line * 131u + word * 7919u) % 8);
        if (at + length > end) break;
        for (int i = 0; i < length; ++i) out[at + i] = uint8_t(1 + mix(line * 31u + (at + i) * 101u) % glyphCount);
        at += length + 1;
        ++word;
    }
    return out;
}

// Letter-like glyphs: each a union of strokes of a 6 x 8 cell (columns 0..4 and rows 0..6
// carry ink; column 5 and row 7 stay blank as spacing).
std::vector<uint64_t> makeGlyphs() {
    const auto cell = [](int r, int c) { return uint64_t(1) << (r * 6 + c); };
    std::vector<uint64_t> strokes;
    uint64_t s;
    s = 0;
    for (int r = 0; r < 7; ++r) s |= cell(r, 0);
    strokes.push_back(s);  // left stem
    s = 0;
    for (int r = 0; r < 7; ++r) s |= cell(r, 4);
    strokes.push_back(s);  // right stem
    s = 0;
    for (int r = 0; r < 7; ++r) s |= cell(r, 2);
    strokes.push_back(s);  // middle stem
    s = 0;
    for (int c = 0; c < 5; ++c) s |= cell(0, c);
    strokes.push_back(s);  // top bar
    s = 0;
    for (int c = 0; c < 5; ++c) s |= cell(3, c);
    strokes.push_back(s);  // middle bar
    s = 0;
    for (int c = 0; c < 5; ++c) s |= cell(6, c);
    strokes.push_back(s);  // bottom bar
    s = 0;
    for (int i = 0; i < 5; ++i) s |= cell(1 + i, i);
    strokes.push_back(s);  // diagonal
    std::vector<uint64_t> glyphs;
    for (uint32_t i = 0; glyphs.size() < 40; ++i) {
        const uint32_t pick = mix(i + 12345u);
        uint64_t g = 0;
        int used = 0;
        for (size_t k = 0; k < strokes.size(); ++k)
            if (pick >> k & 1) g |= strokes[k], ++used;
        if (used >= 2 && used <= 4) glyphs.push_back(g);
    }
    return glyphs;
}

// The page number line in a 7 x 9 font (bit 6 the leftmost column); each character takes
// a cell of 9 columns, the last two blank. The dots are joined smoothly (the font sampled
// bilinearly and cut at half), so the letters have round corners and straight slopes as
// print has, rather than steps, and text recognition reads them at any size.
bool inFooterGlyph(char c, float x, float y) {
    static constexpr struct {
        char c;
        uint8_t rows[9];
    } font[] = {
        {'P', {0x7C, 0x42, 0x41, 0x41, 0x42, 0x7C, 0x40, 0x40, 0x40}},
        {'A', {0x08, 0x14, 0x22, 0x41, 0x41, 0x7F, 0x41, 0x41, 0x41}},
        {'G', {0x1E, 0x21, 0x40, 0x40, 0x47, 0x41, 0x41, 0x23, 0x1D}},
        {'E', {0x7F, 0x40, 0x40, 0x40, 0x7E, 0x40, 0x40, 0x40, 0x7F}},
        {'0', {0x1C, 0x22, 0x41, 0x41, 0x41, 0x41, 0x41, 0x22, 0x1C}},
        {'1', {0x08, 0x18, 0x28, 0x08, 0x08, 0x08, 0x08, 0x08, 0x3E}},
        {'2', {0x3E, 0x41, 0x01, 0x02, 0x0C, 0x10, 0x20, 0x40, 0x7F}},
        {'3', {0x3E, 0x41, 0x01, 0x01, 0x1E, 0x01, 0x01, 0x41, 0x3E}},
        {'4', {0x06, 0x0A, 0x12, 0x22, 0x42, 0x7F, 0x02, 0x02, 0x02}},
        {'5', {0x7F, 0x40, 0x40, 0x7E, 0x01, 0x01, 0x01, 0x41, 0x3E}},
        {'6', {0x1E, 0x20, 0x40, 0x5E, 0x61, 0x41, 0x41, 0x21, 0x1E}},
        {'7', {0x7F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10}},
        {'8', {0x3E, 0x41, 0x41, 0x41, 0x3E, 0x41, 0x41, 0x41, 0x3E}},
        {'9', {0x3E, 0x41, 0x41, 0x43, 0x3D, 0x01, 0x01, 0x02, 0x3C}},
    };
    const uint8_t *rows = nullptr;
    for (const auto &f : font)
        if (f.c == c) rows = f.rows;
    if (!rows) return false;  // a blank
    const auto dot = [rows](int column, int row) {
        return column >= 0 && column <= 6 && row >= 0 && row <= 8 && (rows[row] >> (6 - column) & 1) ? 1.0f : 0.0f;
    };
    const float fx = x * 9.0f - 0.5f, fy = y * 9.0f - 0.5f;
    const int column = int(std::floor(fx)), row = int(std::floor(fy));
    const float ax = fx - float(column), ay = fy - float(row);
    const float top = dot(column, row) * (1 - ax) + dot(column + 1, row) * ax;
    const float bottom = dot(column, row + 1) * (1 - ax) + dot(column + 1, row + 1) * ax;
    return top * (1 - ay) + bottom * ay > 0.5f;
}

bool inGlyph(const std::vector<uint64_t> &glyphs, const std::vector<uint8_t> &line, float x, float y, float cellWidth,
             float height) {
    const int cellIndex = int(x / cellWidth);
    if (cellIndex < 0 || cellIndex >= int(line.size()) || line[cellIndex] == 0) return false;
    const int column = int((x / cellWidth - float(cellIndex)) * 6.0f);
    const int row = int(y / height * 8.0f);
    if (column < 0 || column > 5 || row < 0 || row > 7) return false;
    return glyphs[line[cellIndex] - 1] >> (row * 6 + column) & 1;
}

}  // namespace

PageScene::PageScene(int page) : glyphs_(makeGlyphs()) {
    const int headingCells = int((textRight - textLeft) * 0.6f / headingCell);
    const int first = page * 4099;  // each page its own lines of text
    lines_.push_back(layoutLine(first + 1000, headingCells, int(glyphs_.size()), false));
    const int cells = int((textRight - textLeft) / glyphCell);
    for (int i = 0; i < bodyLines; ++i) lines_.push_back(layoutLine(first + i, cells, int(glyphs_.size()), i % 6 == 4));
    for (int i = 5; i < bodyLines; i += 6) std::fill(lines_[1 + i].begin(), lines_[1 + i].end(), 0);  // paragraph gaps
    if (page > 0) footer_ = "PAGE " + std::to_string(page);
}

Rgb PageScene::reflectance(float u, float v) const {
    if (u < pageLeft || u > pageRight || v < pageTop || v > pageBottom) {
        // Desk: brown wood with a soft grain.
        const float grain = 0.9f + 0.1f * std::sin(v * 90.0f + 3.0f * std::sin(u * 7.0f));
        return {0.32f * grain, 0.25f * grain, 0.18f * grain};
    }
    if (u >= photoLeft && u <= photoRight && v >= photoTop && v <= photoBottom) {
        // A colour picture: hues across, lighter towards the top.
        const float x = (u - photoLeft) / (photoRight - photoLeft);
        const float y = (v - photoTop) / (photoBottom - photoTop);
        const float light = 0.85f - 0.55f * y;
        return {light * (0.5f + 0.45f * std::cos(6.2832f * x)),
                light * (0.5f + 0.45f * std::cos(6.2832f * (x - 0.33f))),
                light * (0.5f + 0.45f * std::cos(6.2832f * (x - 0.67f)))};
    }
    if (v >= headingTop && v < headingTop + headingHeight) {
        if (inGlyph(glyphs_, lines_[0], u - textLeft, v - headingTop, headingCell, headingHeight)) return redInk;
        return paper;
    }
    if (v >= footerTop && v < footerTop + footerHeight) {
        const float x = (u - (0.5f - float(footer_.size()) * footerCell / 2)) / footerCell;
        const int cell = int(std::floor(x));
        if (cell < 0 || cell >= int(footer_.size())) return paper;
        return inFooterGlyph(footer_[size_t(cell)], x - float(cell), (v - footerTop) / footerHeight) ? blackInk : paper;
    }
    const float body = (v - bodyTop) / linePitch;
    const int line = int(std::floor(body));
    if (line < 0 || line >= bodyLines) return paper;
    const float y = (body - float(line)) * linePitch;
    if (y >= glyphHeight) return paper;
    const float lineTop = bodyTop + float(line) * linePitch;
    const bool besidePhoto = lineTop + glyphHeight >= photoTop && lineTop <= photoBottom;
    const float right = besidePhoto ? photoLeft - 0.02f : textRight;
    if (u >= right) return paper;
    if (!inGlyph(glyphs_, lines_[1 + line], u - textLeft, y, glyphCell, glyphHeight)) return paper;
    return line == blueLine ? blueInk : blackInk;
}

}  // namespace zel::sim
