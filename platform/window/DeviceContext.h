#pragma once
// A device context: drawing state (pen, current position, background mode and colour)
// bound to one window, clipped to the window and, for painting, to the area to repaint.
// Each operation takes the context's lock, then the window's frame-buffer lock, so a
// streaming thread may draw while the owner paints the same window.
#include <memory>
#include <mutex>
#include <optional>

#include "platform/window/Window.h"
#include "zel/window.h"

namespace zel::win {

class DeviceContext {
public:
    DeviceContext(std::shared_ptr<Window> window, std::optional<RECT> clip);

    // Handles of contexts handed to callers.
    static HDC open(std::shared_ptr<Window> window, std::optional<RECT> clip = std::nullopt);
    static std::shared_ptr<DeviceContext> find(HDC dc);
    static bool close(HDC dc);

    const std::shared_ptr<Window> &window() const { return window_; }

    int setBkMode(int mode);
    COLORREF setBkColor(COLORREF colour);
    bool selectPen(int style, int width, COLORREF colour);
    POINT moveTo(int x, int y);
    bool lineTo(int x, int y);
    bool fillRect(const RECT &rect, COLORREF colour);
    bool frameRect(const RECT &rect, COLORREF colour);
    bool fillClip(COLORREF colour);  // the whole drawable area (erasing a background)
    bool setPixel(int x, int y, COLORREF colour);
    std::optional<COLORREF> pixel(int x, int y);
    // Returns the number of destination rows drawn; -1 for a picture it cannot draw.
    int stretchDib(const RECT &dest, const RECT &src, const void *bits, const BITMAPINFOHEADER &header,
                   const RGBQUAD *palette);

private:
    RECT clipIn(const Surface &s) const;
    void plot(Surface &s, const RECT &clip, int x, int y, uint32_t argb) const;

    const std::shared_ptr<Window> window_;
    const std::optional<RECT> clip_;
    std::mutex mutex_;
    int bkMode_ = OPAQUE;
    COLORREF bkColor_ = RGB(255, 255, 255);
    int penStyle_ = PS_SOLID;
    int penWidth_ = 1;
    COLORREF penColor_ = RGB(0, 0, 0);
    POINT position_{0, 0};
};

}  // namespace zel::win
