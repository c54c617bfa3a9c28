/*
 * Turns a colour mosaic into a bottom-up picture one 2x2 cell at a time, through a scalar
 * reference pass and SSSE3 and AVX2 passes listed in a SimdOperation behind interpolateCells.
 * Every pass walks the cell rows, takes the two output rows of each from outputRow according to
 * the orientation, and ends with repeatEdgeRow, which fills the memory row next to the written
 * block. Sample positions come from kTaps, indexed by phase, row in the cell and column parity.
 * The packed passes hand the columns their blocks cannot cover to convertPixels, which shares
 * convertPixel with the reference pass.
 */
#include "camlib/convert/CellInterpolation.h"

#include <cstring>

#include "camlib/convert/CellInterpolationRows.h"
#include "camlib/convert/Contrast.h"
#include "platform/sys/SimdDispatch.h"

namespace zel::camlib {
namespace {

// Sample positions of the four output pixels of a cell, per phase, [row][column] in the cell.
constexpr PixelTaps kTaps[3][2][2] = {
    // RGGB
    {{{{1, 1}, {1, 0}, {0, 1}, {0, 0}}, {{1, 1}, {1, 2}, {0, 1}, {0, 2}}},
     {{{1, 1}, {1, 0}, {2, 1}, {2, 0}}, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}}},
    // GBRG
    {{{{0, 1}, {0, 0}, {1, 1}, {1, 0}}, {{0, 1}, {0, 2}, {1, 1}, {1, 2}}},
     {{{2, 1}, {2, 0}, {1, 1}, {1, 0}}, {{2, 1}, {2, 2}, {1, 1}, {1, 2}}}},
    // GRBG
    {{{{1, 0}, {0, 0}, {1, 1}, {0, 1}}, {{1, 2}, {1, 1}, {0, 2}, {0, 1}}},
     {{{1, 0}, {1, 1}, {2, 0}, {2, 1}}, {{1, 2}, {2, 2}, {1, 1}, {2, 1}}}},
};

bool upsideDown(Orientation o) { return o == Orientation::UpsideDown || o == Orientation::Turned; }
bool mirrored(Orientation o) { return o == Orientation::Mirrored || o == Orientation::Turned; }

uint8_t *outputRow(uint8_t *picture, int y, int width, int height, int bpp, Orientation o) {
    // Upright rows are flipped: with height 8, y 0 lands on memory row 6 and y 5 on row 1, so
    // memory row 0 stays unwritten until repeatEdgeRow.
    const int row = upsideDown(o) ? y : height - 2 - y;
    return picture + static_cast<size_t>(row) * width * bpp;
}

uint8_t lumaGrey(int blue, int green, int red) {
    // The weights add up to 1024, so equal components keep their value: 200, 200, 200 gives 204800
    // >> 10 = 200.
    return static_cast<uint8_t>((306 * red + 601 * green + 117 * blue) >> 10);
}

// One output pixel; (y, x) is the top-left site of its cell. Samples are read from the
// flat mosaic, so the last cell of a row reads the first byte of the following row.
void convertPixel(const PixelTaps &taps, const uint8_t *mosaic, int width, int y, int x, CellOutput output, int c,
                  uint8_t *dst, int bpp) {
    // The row is widened to size_t before it is multiplied by width.
    auto at = [&](Tap t) { return mosaic[static_cast<size_t>(y + t.dy) * width + x + t.dx]; };
    const int blue = at(taps.blue), greenA = at(taps.greenA), greenB = at(taps.greenB), red = at(taps.red);
    switch (output) {
    case CellOutput::Rgb:
        dst[0] = contrastCurve(c, blue);
        // Green is the floor of the mean of the two green samples, the same rounding as
        // floorAverage in the packed passes.
        dst[1] = contrastCurve(c, (greenA + greenB) >> 1);
        dst[2] = contrastCurve(c, red);
        return;
    case CellOutput::LumaGrey:
        // memset writes the grey to all bpp bytes, so a three-byte pixel gets three equal
        // components.
        std::memset(dst,
                    lumaGrey(contrastCurve(c, blue), contrastCurve(c, (greenA + greenB) >> 1), contrastCurve(c, red)),
                    bpp);
        return;
    // No contrast here; the largest sum, 3 * 765 + 255 = 2550, still gives at most 255.
    case CellOutput::TenthGrey: std::memset(dst, (3 * (red + greenA + greenB) + blue) / 10, bpp); return;
    }
}

void repeatEdgeRow(uint8_t *picture, int width, int height, int bpp, Orientation o) {
    const size_t rowBytes = static_cast<size_t>(width) * bpp;
    // Upside down fills memory rows 0 .. height-3, so row height-3 is copied into height-2;
    // upright fills rows 1 .. height-2, so row 1 is copied into row 0.
    if (upsideDown(o)) std::memcpy(picture + (height - 2) * rowBytes, picture + (height - 3) * rowBytes, rowBytes);
    else std::memcpy(picture, picture + rowBytes, rowBytes);
}

}  // namespace

void convertPixels(const PixelTaps (&rowTaps)[2], const uint8_t *mosaic, int width, int y, int from, CellOutput output,
                   int c, uint8_t *dstRow, int bpp, bool mirror) {
    for (int x = from; x < width; ++x) {
        const int column = mirror ? width - 1 - x : x;
        // x & 1 picks the even or odd tap set and x & ~1 the left column of the cell: x 5 uses
        // rowTaps[1] of the cell at column 4.
        convertPixel(rowTaps[x & 1], mosaic, width, y, x & ~1, output, c, dstRow + column * bpp, bpp);
    }
}

void interpolateCellsReference(MosaicPhase phase, Orientation orientation, CellOutput output, const uint8_t *mosaic,
                               uint8_t *picture, int width, int height, int contrast, int bytesPerPixel) {
    const int c = converterContrast(contrast);
    const bool mirror = mirrored(orientation);
    const auto &taps = kTaps[static_cast<int>(phase)];
    // Taps with dy 2 read row y + 2, so the loop stops before it passes the mosaic: with height 8
    // the cell rows are 0, 2 and 4.
    for (int y = 0; y + 2 < height; y += 2) {
        for (int x = 0; x < width; x += 2) {
            for (int dy = 0; dy < 2; ++dy) {
                uint8_t *row = outputRow(picture, y + dy, width, height, bytesPerPixel, orientation);
                for (int dx = 0; dx < 2; ++dx) {
                    // Mirrored, column x + dx is written from the right edge, so x + dx 0 lands in
                    // column width-1.
                    const int column = mirror ? width - 1 - (x + dx) : x + dx;
                    convertPixel(taps[dy][dx], mosaic, width, y, x, output, c, row + column * bytesPerPixel,
                                 bytesPerPixel);
                }
            }
        }
    }
    repeatEdgeRow(picture, width, height, bytesPerPixel, orientation);
}

#if ZEL_SIMD_X86
void interpolateCellsSsse3(MosaicPhase phase, Orientation orientation, CellOutput output, const uint8_t *mosaic,
                           uint8_t *picture, int width, int height, int contrast, int bytesPerPixel) {
    const int c = converterContrast(contrast);
    const bool mirror = mirrored(orientation);
    const auto &taps = kTaps[static_cast<int>(phase)];
    for (int y = 0; y + 2 < height; y += 2) {
        uint8_t *top = outputRow(picture, y, width, height, bytesPerPixel, orientation);
        uint8_t *bottom = outputRow(picture, y + 1, width, height, bytesPerPixel, orientation);
        // Each output row of the cell row is converted separately with its own even and odd tap
        // sets, starting at column 0.
        convertRowSsse3(taps[0], mosaic, width, y, 0, output, c, top, bytesPerPixel, mirror);
        convertRowSsse3(taps[1], mosaic, width, y, 0, output, c, bottom, bytesPerPixel, mirror);
    }
    repeatEdgeRow(picture, width, height, bytesPerPixel, orientation);
}

void interpolateCellsAvx2(MosaicPhase phase, Orientation orientation, CellOutput output, const uint8_t *mosaic,
                          uint8_t *picture, int width, int height, int contrast, int bytesPerPixel) {
    const int c = converterContrast(contrast);
    const auto &taps = kTaps[static_cast<int>(phase)];
    // The converter for this output and mirroring is fetched once, so the row loop makes no
    // per-pixel choice of formula.
    const CellRowConverter convert = cellRowConverterAvx2(output, mirrored(orientation));
    for (int y = 0; y + 2 < height; y += 2) {
        uint8_t *top = outputRow(picture, y, width, height, bytesPerPixel, orientation);
        uint8_t *bottom = outputRow(picture, y + 1, width, height, bytesPerPixel, orientation);
        // One call fills both output rows of the cell row.
        convert(taps, mosaic, width, y, c, top, bottom, bytesPerPixel);
    }
    repeatEdgeRow(picture, width, height, bytesPerPixel, orientation);
}
#endif

namespace {
// Each entry maps a SIMD level to its pass; the x86 entries exist only when ZEL_SIMD_X86 is set,
// the scalar one always.
const SimdOperation<decltype(interpolateCellsReference)> kInterpolateCells{
    "interpolateCells",
    {
        {SimdLevel::Scalar, interpolateCellsReference},
#if ZEL_SIMD_X86
        {SimdLevel::Ssse3, interpolateCellsSsse3},
        {SimdLevel::Avx2, interpolateCellsAvx2},
#endif
    }};
}  // namespace

void interpolateCells(MosaicPhase phase, Orientation orientation, CellOutput output, const uint8_t *mosaic,
                      uint8_t *picture, int width, int height, int contrast, int bytesPerPixel) {
    // Forwards every argument unchanged to the pass kInterpolateCells selects.
    kInterpolateCells(phase, orientation, output, mosaic, picture, width, height, contrast, bytesPerPixel);
}

}  // namespace zel::camlib
