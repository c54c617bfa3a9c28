/*
 * Draws into a window's surface through device contexts kept in a handle table. open registers a
 * context and returns its table key as the HDC; find looks a key up and close removes it. Each
 * drawing method takes the context's mutex, reads the pen and background state, and draws inside
 * window_->withSurface. Every fill is clipped to the surface and to the optional clip rectangle.
 * The state setters return the previous value.
 */
#include "platform/window/DeviceContext.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/window/HandleTable.h"
#include "platform/window/Stretch.h"

namespace zel::win {

namespace {

HandleTable<DeviceContext> &contexts() {
    // The function-local static is built on first use, and that first build is thread-safe.
    static HandleTable<DeviceContext> table;
    return table;
}

// On/off lengths of the styled pens, in pixels along the line.
struct Dashes {
    int on, off;
};
// Dash patterns: PS_DASH draws 18 pixels and skips 6, PS_DOT draws 3 and skips 3, and {1, 0} draws
// every pixel.
Dashes dashes(int style) { return style == PS_DASH ? Dashes{18, 6} : style == PS_DOT ? Dashes{3, 3} : Dashes{1, 0}; }

// Callers pass rectangles already cut to the surface; an inverted rectangle writes nothing, since
// it has no rows and fill_n does nothing for counts at or below zero.
void fill(Surface &s, const RECT &r, uint32_t argb) {
    for (int y = r.top; y < r.bottom; ++y)
        std::fill_n(s.pixels + static_cast<size_t>(y) * s.width + r.left, r.right - r.left, argb);
}

}  // namespace

DeviceContext::DeviceContext(std::shared_ptr<Window> window, std::optional<RECT> clip)
    : window_(std::move(window)), clip_(clip) {}

HDC DeviceContext::open(std::shared_ptr<Window> window, std::optional<RECT> clip) {
    // The table key doubles as the HDC value.
    return reinterpret_cast<HDC>(contexts().add(std::make_shared<DeviceContext>(std::move(window), clip)));
}

std::shared_ptr<DeviceContext> DeviceContext::find(HDC dc) { return contexts().find(reinterpret_cast<uintptr_t>(dc)); }

// True only when the handle was in the table.
bool DeviceContext::close(HDC dc) { return contexts().remove(reinterpret_cast<uintptr_t>(dc)) != nullptr; }

RECT DeviceContext::clipIn(const Surface &s) const {
    const RECT all{0, 0, s.width, s.height};
    // Without a clip rectangle the whole surface is drawable.
    return clip_ ? intersection(all, *clip_) : all;
}

int DeviceContext::setBkMode(int mode) {
    std::lock_guard lock(mutex_);
    // An unknown mode returns 0 and leaves the mode unchanged.
    if (mode != OPAQUE && mode != TRANSPARENT) return 0;
    return std::exchange(bkMode_, mode);
}

COLORREF DeviceContext::setBkColor(COLORREF colour) {
    std::lock_guard lock(mutex_);
    // Only the low 24 bits are kept, so the high byte of the COLORREF is dropped.
    return std::exchange(bkColor_, colour & 0xFFFFFF);
}

bool DeviceContext::selectPen(int style, int width, COLORREF colour) {
    // An unknown style fails before locking and leaves the current pen as it was.
    if (style != PS_SOLID && style != PS_DASH && style != PS_DOT) return false;
    std::lock_guard lock(mutex_);
    penStyle_ = style;
    // A width of zero or less draws as 1.
    penWidth_ = std::max(1, width);
    penColor_ = colour & 0xFFFFFF;
    return true;
}

POINT DeviceContext::moveTo(int x, int y) {
    std::lock_guard lock(mutex_);
    return std::exchange(position_, POINT{x, y});
}

void DeviceContext::plot(Surface &s, const RECT &clip, int x, int y, uint32_t argb) const {
    // A wide pen covers a square centred on the line.
    const int before = (penWidth_ - 1) / 2;
    const RECT dot = intersection(clip, RECT{x - before, y - before, x - before + penWidth_, y - before + penWidth_});
    fill(s, dot, argb);
}

// Bresenham's line from the current position to (x, y), leaving out the end point as
// Win32 does, so that joined lines do not draw their corners twice.
bool DeviceContext::lineTo(int x, int y) {
    std::lock_guard lock(mutex_);
    // The current position moves to the end point even when drawing fails.
    const POINT from = std::exchange(position_, POINT{x, y});
    // Pens wider than one pixel are drawn solid, whatever their style.
    const Dashes d = penWidth_ > 1 ? Dashes{1, 0} : dashes(penStyle_);
    const uint32_t ink = toArgb(penColor_), paper = toArgb(bkColor_);
    // In OPAQUE mode the gaps of a dash are filled with the background colour; otherwise they are
    // skipped.
    const bool fillGaps = bkMode_ == OPAQUE;
    return window_->withSurface([&](Surface &s) {
        const RECT clip = clipIn(s);
        // dy is kept negative so that err = dx + dy is the usual Bresenham error term.
        const int dx = std::abs(x - from.x), dy = -std::abs(y - from.y);
        const int stepX = from.x < x ? 1 : -1, stepY = from.y < y ? 1 : -1;
        int err = dx + dy, px = from.x, py = from.y;
        // The loop stops on reaching the end point, so a line from a point to itself draws
        // nothing; with PS_DASH, steps 0-17 get ink and steps 18-23 are gaps.
        for (int n = 0; px != x || py != y; ++n) {
            if (n % (d.on + d.off) < d.on) plot(s, clip, px, py, ink);
            else if (fillGaps) plot(s, clip, px, py, paper);
            // Both tests can pass in the same step, which moves diagonally.
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                px += stepX;
            }
            if (e2 <= dx) {
                err += dx;
                py += stepY;
            }
        }
    });
}

bool DeviceContext::fillRect(const RECT &rect, COLORREF colour) {
    std::lock_guard lock(mutex_);
    return window_->withSurface([&](Surface &s) { fill(s, intersection(rect, clipIn(s)), toArgb(colour)); });
}

bool DeviceContext::frameRect(const RECT &r, COLORREF colour) {
    // An empty rectangle returns false without drawing anything.
    if (isEmpty(r)) return false;
    std::lock_guard lock(mutex_);
    return window_->withSurface([&](Surface &s) {
        const RECT clip = clipIn(s);
        const uint32_t argb = toArgb(colour);
        // Four one-pixel edges, each clipped; the corners are filled twice.
        fill(s, intersection(clip, RECT{r.left, r.top, r.right, r.top + 1}), argb);
        fill(s, intersection(clip, RECT{r.left, r.bottom - 1, r.right, r.bottom}), argb);
        fill(s, intersection(clip, RECT{r.left, r.top, r.left + 1, r.bottom}), argb);
        fill(s, intersection(clip, RECT{r.right - 1, r.top, r.right, r.bottom}), argb);
    });
}

bool DeviceContext::fillClip(COLORREF colour) {
    std::lock_guard lock(mutex_);
    return window_->withSurface([&](Surface &s) { fill(s, clipIn(s), toArgb(colour)); });
}

bool DeviceContext::setPixel(int x, int y, COLORREF colour) { return fillRect(RECT{x, y, x + 1, y + 1}, colour); }

std::optional<COLORREF> DeviceContext::pixel(int x, int y) {
    std::lock_guard lock(mutex_);
    std::optional<COLORREF> result;
    window_->withSurface(
        [&](Surface &s) {
            // Points outside the surface give no value; the clip rectangle is not checked here.
            if (x < 0 || y < 0 || x >= s.width || y >= s.height) return;
            const uint32_t v = s.pixels[static_cast<size_t>(y) * s.width + x];
            // The alpha of the ARGB pixel is dropped when it becomes a COLORREF.
            result = RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
        },
        false);
    return result;
}

int DeviceContext::stretchDib(const RECT &dest, const RECT &src, const void *bits, const BITMAPINFOHEADER &header,
                              const RGBQUAD *palette) {
    // Only uncompressed 8- or 24-bit pictures of positive width and nonzero height are accepted;
    // anything else returns -1.
    if (!bits || header.biCompression != 0 || header.biWidth <= 0 || header.biHeight == 0 ||
        (header.biBitCount != 8 && header.biBitCount != 24))
        return -1;
    Picture picture;
    picture.bits = static_cast<const uint8_t *>(bits);
    picture.width = header.biWidth;
    // A negative height marks a top-down picture, and its magnitude is the row count.
    picture.height = header.biHeight > 0 ? header.biHeight : -header.biHeight;
    picture.bottomUp = header.biHeight > 0;
    picture.bitCount = header.biBitCount;
    // Rows are padded to 4 bytes: 3 pixels at 24 bits are 72 bits, and (72 + 31) / 32 * 4 gives 12
    // bytes.
    picture.stride = (static_cast<size_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    // A source rectangle outside the picture is an error (-1); an empty source or destination
    // draws nothing and returns 0.
    if (src.left < 0 || src.top < 0 || src.right > picture.width || src.bottom > picture.height) return -1;
    if (isEmpty(src) || isEmpty(dest)) return 0;
    uint32_t colours[256];
    if (picture.bitCount == 8) {
        // Without a palette, the 256 entries form a grey ramp: entry 128 becomes 0xFF808080.
        for (int i = 0; i < 256; ++i)
            colours[i] = palette ? 0xFF000000u | uint32_t(palette[i].rgbRed) << 16 |
                                       uint32_t(palette[i].rgbGreen) << 8 | palette[i].rgbBlue
                                 : 0xFF000000u | uint32_t(i) * 0x010101u;
        picture.palette = colours;
    }
    // The lock is taken only after the checks, so rejected calls never wait for it.
    std::lock_guard lock(mutex_);
    int rows = 0;
    window_->withSurface([&](Surface &s) {
        const RECT clip = clipIn(s);
        stretch(picture, src, s, dest, clip);
        const RECT drawn = intersection(dest, clip);
        // The result counts destination rows left after clipping, not source rows, and stays 0
        // when withSurface does not run the drawing.
        rows = drawn.bottom - drawn.top;
    });
    return rows;
}

}  // namespace zel::win
