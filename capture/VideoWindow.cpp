#include "capture/VideoWindow.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "capture/Yuy2ToBgr.h"
#include "zel/window.h"

namespace zel::capture {

VideoWindow::VideoWindow(HWND parent, std::atomic<int> &connectionState) : threads_(connectionState, processor_) {
    if (!zel_class_registered(className)) {
        ZELWNDCLASS c{};
        c.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
        c.proc = PreviewWindowProc::procedure;
        c.cursor = PreviewWindowProc::defaultCursor;
        c.background = zel_get_sys_color(COLOR_BTNFACE);
        c.className = className;
        zel_register_class(&c);
    }
    handle_ = zel_create_window_ex(className, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, 0, nullptr);
    if (handle_) zel_set_window_data(handle_, reinterpret_cast<intptr_t>(&procedure_));
}

VideoWindow::~VideoWindow() {
    joinCapture();
    if (dc_) zel_release_dc(handle_, dc_);
    if (handle_) zel_destroy_window(handle_);
    // The class names this library's window procedure, which moves when the library is
    // unloaded and loaded again: the next window registers it anew.
    zel_unregister_class(className);
}

void VideoWindow::startCapture(CaptureContext *context) {
    if (!dc_) dc_ = zel_get_dc(handle_);
    threads_.start(context);
}

void VideoWindow::setZoom(double z) {
    zoom_ = z;
    selection_.rescale(z);
}

void VideoWindow::turnBox(bool forward) {
    const double width = shownWidth_, height = shownHeight_, oldScale = scale_, zoom = zoom_;
    if (width <= 0 || height <= 0 || oldScale <= 0) return;
    // Turned in frame pixels; the turned picture is fitted to the same window height, so
    // its scale changes by height / width.
    const double newScale = oldScale * height / width;
    // Until the next frame shows the turned picture, grabs convert with its scale.
    selection_.turn(forward, width, height, zoom * oldScale, zoom * newScale, zoom, [&] {
        scale_ = newScale;
        shownWidth_ = int(height), shownHeight_ = int(width);
    });
}

uint64_t VideoWindow::framesDelivered() {
    const std::shared_ptr<CaptureDevice> device = threads_.device();
    if (!device) return 0;
    std::lock_guard frame(device->frameMutex());
    return device->framesDelivered();
}

bool VideoWindow::grabbedFrame(DibImage &image, uint64_t *frameNumber) {
    const std::shared_ptr<CaptureDevice> device = threads_.device();
    if (!device) return false;
    std::lock_guard frame(device->frameMutex());
    if (frameNumber) *frameNumber = device->framesDelivered();
    // The raw buffer holds the frame as delivered. The preview's format describes the turned
    // picture of the last frame, which after a turn until the next frame is not the one the
    // new rotation gives: the delivered format says how to read the buffer.
    const BitmapInfoHeader format = device->deliveredFormat();
    // Before the camera's first frame the buffer holds only zeros: no picture to store.
    if (format.width <= 0 || format.height == 0 || !device->hasFrame()) return false;
    const int k = rotationCounter_ % 4;
    const int width = format.width, height = std::abs(format.height);
    const size_t stride = DibImage::stride(width, 24), row = size_t(width) * 3;
    const std::vector<uint8_t> &raw = device->rawFrameBuffer();
    const bool yuy2 = format.bitCount == 16;
    const size_t sourceRow = yuy2 ? size_t(width) * 2 : row;
    if (raw.size() < sourceRow * size_t(height)) return false;
    // The conversion stores the picture bottom row first, while the preview turns the YUY2
    // frame stored top row first: the opposite angle gives the same turn on the screen.
    static constexpr int yuy2Angles[4] = {0, 270, 180, 90}, rgbAngles[4] = {0, 90, 180, 270};
    const int angle = yuy2 ? yuy2Angles[k] : rgbAngles[k];
    // Buffer row y of the upright picture; widths that are no multiple of 4 get padded rows,
    // as a 24-bit picture needs.
    const auto convertRow = [&](int y, uint8_t *to) {
        if (yuy2) yuy2ToBgr(width, 1, raw.data() + size_t(height - 1 - y) * sourceRow, to);
        else std::memcpy(to, raw.data() + size_t(y) * row, row);
        std::memset(to + row, 0, stride - row);
    };
    if (angle == 90 || angle == 270) {
        // A few rows at a time are converted into a small buffer that stays in the cache and
        // turned from there into their columns of the picture.
        constexpr int kStripRows = 64;  // a strip's part of a turned row: three whole cache lines
        image.reshape(height, width, 24);
        const size_t turnedStride = DibImage::stride(height, 24);
        if (turnedStride != size_t(height) * 3) std::memset(image.bits(), 0, turnedStride * size_t(width));
        grabStrip_.resize(stride * kStripRows);
        for (int first = 0; first < height; first += kStripRows) {
            const int count = std::min(kStripRows, height - first);
            for (int i = 0; i < count; ++i) convertRow(first + i, grabStrip_.data() + size_t(i) * stride);
            image.placeTurnedRows(grabStrip_.data(), stride, first, count, width, height, angle);
        }
        return true;
    }
    image.reshape(width, height, 24);
    if (yuy2 && stride == row) yuy2ToBgr(width, height, raw.data(), image.bits());
    else
        for (int y = 0; y < height; ++y) convertRow(y, image.bits() + size_t(y) * stride);
    if (angle == 180) image.turn(180);
    return true;
}

bool VideoWindow::hasFormat() const {
    const std::shared_ptr<CaptureDevice> device = threads_.device();
    if (!device) return false;
    std::lock_guard frame(device->frameMutex());
    return device->videoFormat().width > 0 && device->videoFormat().height != 0;
}

bool VideoWindow::applyArea(int x, int y, int width, int height, const std::function<bool()> &cancelled) {
    const SelectionBox::Area area = SelectionBox::clamped(x, y, width, height);
    selection_.request(area);
    double scale = 0.0;
    for (int attempt = 0; attempt < areaAttempts && scale == 0.0; ++attempt) {
        for (int i = 0; i < 10; ++i) {
            if (cancelled()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (const std::shared_ptr<CaptureDevice> device = threads_.device()) scale = processor_.refreshScale(*device);
    }
    if (scale == 0.0) return false;
    placeArea(area, scale);
    return true;
}

void VideoWindow::placeArea(const SelectionBox::Area &area, double scale) {
    const double zoom = zoom_;
    selection_.place(area, zoom * scale, zoom);
    invalidate();
}

void VideoWindow::cancelSelection() {
    selection_.cancel();
    invalidate();
}

void VideoWindow::invalidate() { zel_invalidate_rect(handle_, nullptr, 1); }

}  // namespace zel::capture
