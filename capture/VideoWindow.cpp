#include "capture/VideoWindow.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "capture/FramePlacement.h"
#include "capture/XuLibrary.h"
#include "capture/Yuy2ToBgr.h"
#include "platform/sys/Clock.h"
#include "zel/window.h"

namespace zel::capture {

namespace {

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void invalidateForeground() {
    if (HWND foreground = zel_foreground_window()) zel_invalidate_rect(foreground, nullptr, 1);
}

}  // namespace

LRESULT VideoWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *self = reinterpret_cast<VideoWindow *>(zel_get_window_data(window));
    switch (message) {
    case WM_ERASEBKGND: return 1;  // the picture stays; nothing is erased
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = zel_begin_paint(window, &paint);
        if (self) self->paintBox(dc);
        zel_end_paint(window, &paint);
        return 0;
    }
    case WM_RBUTTONDOWN:
        if (self) self->cancelSelection();
        return zel_def_window_proc(window, message, wParam, lParam);
    default:
        if (self && self->mouseMessage(message, wParam, int(int16_t(lParam & 0xFFFF)), int(int16_t((lParam >> 16) & 0xFFFF))))
            return message == WM_SETCURSOR ? 1 : 0;
        return zel_def_window_proc(window, message, wParam, lParam);
    }
}

bool VideoWindow::mouseMessage(UINT message, WPARAM wParam, int x, int y) {
    switch (message) {
    case WM_LBUTTONDOWN: {
        lastX_ = x, lastY_ = y;
        if (moveMode_) {
            rubberBand_ = true;
            zel_set_cursor(handle_, moveCursor);
            return true;
        }
        const Box box = selection();
        const bool present = box.left != -1 || box.top != -1 || box.right != -1 || box.bottom != -1;
        const SelectionTracker::Hit hit = present ? SelectionTracker::hitTest(box, x, y) : SelectionTracker::Nothing;
        invalidate();
        if (hit == SelectionTracker::Nothing) {
            if (present) return true;  // a new box only where none is shown
            anchorX_ = x, anchorY_ = y;
            rubberBand_ = true;
        } else {
            tracker_.begin(hit, box, x, y, locked_);
            zel_set_capture(handle_);
        }
        return true;
    }
    case WM_MOUSEMOVE:
        if (tracker_.dragging()) {
            setBox(tracker_.step(x, y));
            invalidate();
        } else if (rubberBand_ && moveMode_) {
            zel_set_cursor(handle_, moveCursor);
            moveOffset(x - lastX_, y - lastY_);
        } else if (rubberBand_) {
            setBox({anchorX_ + 1, anchorY_ + 1, x, y});
            invalidate();
        }
        lastX_ = x, lastY_ = y;
        return true;
    case WM_LBUTTONUP:
        if (tracker_.dragging()) {
            tracker_.end();
            zel_release_capture();
        }
        rubberBand_ = false;
        invalidate();
        setBox(selection());
        return true;
    case WM_LBUTTONDBLCLK: {
        const Box box = selection();
        if (box.left == -1 && box.top == -1 && box.right == -1 && box.bottom == -1) {
            Area area;
            {
                std::lock_guard lock(selectionMutex_);
                area = requestedArea_;
            }
            applyArea(area.x, area.y, area.width, area.height, [] { return false; });
        }
        return true;
    }
    case WM_SETCURSOR: {
        static constexpr int cursors[] = {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENS,
                                          IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZEWE,   IDC_SIZEALL};
        const SelectionTracker::Hit hit = SelectionTracker::hitTest(selection(), lastX_, lastY_);
        if (moveMode_ && rubberBand_) zel_set_cursor(handle_, moveCursor);
        else zel_set_cursor(handle_, hit == SelectionTracker::Nothing ? defaultCursor : cursors[hit]);
        return true;
    }
    case WM_COMMAND:
        if ((wParam & 0xFFFF) != moveModeCommand) return false;
        moveMode_ = !moveMode_;
        return true;
    default: return false;
    }
}

void VideoWindow::paintBox(HDC dc) {
    const Box box = selection().normalised();
    if (box.left == -1 && box.top == -1 && box.right == -1 && box.bottom == -1) return;
    // A solid border with the handles inside it.
    const COLORREF black = 0;
    const RECT border{box.left, box.top, box.right, box.bottom};
    zel_frame_rect(dc, &border, black);
    const int h = SelectionTracker::handleSize, midX = (box.left + box.right - h) / 2, midY = (box.top + box.bottom - h) / 2;
    const int xs[3] = {box.left, midX, box.right - h}, ys[3] = {box.top, midY, box.bottom - h};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (i == 1 && j == 1) continue;
            const RECT handle{xs[i], ys[j], xs[i] + h, ys[j] + h};
            zel_fill_rect(dc, &handle, black);
        }
}

void VideoWindow::setBox(const Box &box) {
    std::lock_guard lock(selectionMutex_);
    box_ = box;
    const double zoom = zoom_;
    selectionBase_ = {int(box.left / zoom), int(box.top / zoom), int(box.right / zoom), int(box.bottom / zoom)};
}

void VideoWindow::turnBox(bool forward) {
    std::lock_guard lock(selectionMutex_);
    const double width = shownWidth_, height = shownHeight_, oldScale = scale_, zoom = zoom_;
    if (box_ == Box{} || width <= 0 || height <= 0 || oldScale <= 0) return;
    // Turned in frame pixels; the turned picture is fitted to the same window height, so
    // its scale changes by height / width.
    const double newScale = oldScale * height / width, from = zoom * oldScale, to = zoom * newScale;
    const double l = box_.left / from, t = box_.top / from, r = box_.right / from, b = box_.bottom / from;
    const double turned[4] = {forward ? height - b : t, forward ? l : width - r, forward ? height - t : b, forward ? r : width - l};
    box_ = {int(turned[0] * to), int(turned[1] * to), int(turned[2] * to), int(turned[3] * to)};
    selectionBase_ = {int(box_.left / zoom), int(box_.top / zoom), int(box_.right / zoom), int(box_.bottom / zoom)};
    // Until the next frame shows the turned picture, grabs convert with its scale.
    scale_ = newScale;
    shownWidth_ = int(height), shownHeight_ = int(width);
}

void VideoWindow::setZoom(double z) {
    zoom_ = z;
    std::lock_guard lock(selectionMutex_);
    if (box_ == Box{}) return;  // no box shown
    box_ = {int(selectionBase_.left * z), int(selectionBase_.top * z), int(selectionBase_.right * z), int(selectionBase_.bottom * z)};
}

VideoWindow::VideoWindow(HWND parent, std::atomic<int> &connectionState) : connectionState_(connectionState) {
    if (!zel_class_registered(className)) {
        ZELWNDCLASS c{};
        c.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
        c.proc = procedure;
        c.cursor = defaultCursor;
        c.background = zel_get_sys_color(COLOR_BTNFACE);
        c.className = className;
        zel_register_class(&c);
    }
    handle_ = zel_create_window_ex(className, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, 0, nullptr);
    if (handle_) zel_set_window_data(handle_, reinterpret_cast<intptr_t>(this));
}

VideoWindow::~VideoWindow() {
    joinCapture();
    if (dc_) zel_release_dc(handle_, dc_);
    if (handle_) zel_destroy_window(handle_);
}

std::shared_ptr<video::CaptureWindow> VideoWindow::captureWindow() const {
    std::lock_guard lock(mutex_);
    return device_ ? device_->window() : nullptr;
}

void VideoWindow::setRecording(const char *aviPath, bool showCompressionDialog) {
    {
        std::lock_guard lock(mutex_);
        captureFile_.assign(aviPath ? aviPath : "", aviPath ? strnlen(aviPath, 259) : 0);
    }
    showCompressionDialog_ = showCompressionDialog;
    pendingCommand_ = StartRecording;
}

void VideoWindow::startCapture(CaptureContext *context) {
    joinCapture();
    if (!dc_) dc_ = zel_get_dc(handle_);
    connectState_ = -1;
    context_ = context;
    captureThread_ = std::thread([this] { captureThread(); });
    for (int i = 0; i < 1000 && connectState_ == -1; ++i) {
        {
            std::lock_guard lock(mutex_);
            if (device_) break;
        }
        sleepMs(10);
    }
}

void VideoWindow::joinCapture() {
    if (!captureThread_.joinable()) return;
    if (auto window = captureWindow()) window->abort();  // a recording ends at once
    captureThread_.join();
}

void VideoWindow::captureThread() {
    static std::atomic<uint32_t> lastFrame{tickCount()};
    CaptureContext *context = context_;
    auto device = std::make_shared<CaptureDevice>(connectionState_);
    {
        std::lock_guard lock(mutex_);
        device_ = device;
    }
    uint8_t request[44];
    std::memcpy(request, context, sizeof request);
    auto forget = [&] {
        {
            std::lock_guard lock(mutex_);
            device_.reset();
        }
        device.reset();  // disconnects and destroys the windows of this thread
    };
    if (!device->connect(request)) {
        connectState_ = 0;
        storeFlag(context->connected, 0);
        forget();
        return;
    }
    connectState_ = 1;
    storeFlag(context->connected, 1);
    pendingCommand_ = None;

    auto startBackup = [this, device] {
        return std::jthread([this, device](std::stop_token stop) {
            while (connectionState_ == 1 && !stop.stop_requested()) {
                if (pendingCommand_ != None)
                    processFrame(*device, [&] { return stop.stop_requested() || connectionState_ != 1; });
                sleepMs(100);
            }
        });
    };
    std::jthread backup = startBackup();
    const auto cancelled = [this] { return connectionState_ != 1; };
    while (connectionState_ == 1) {
        if (tickCount() - lastFrame < 150) sleepMs(100);
        lastFrame = tickCount();
        if (loadFlag(context->viewStopped) == 1) {
            sleepMs(100);
            continue;
        }
        if (auto window = device->window()) runCommand(*window);
        if (pendingCommand_ != None) {
            pendingCommand_ = None;
            backup.request_stop();
            backup.join();
            backup = startBackup();
        }
        processFrame(*device, cancelled);
    }
    backup.request_stop();
    backup.join();
    forget();
    storeFlag(context->connected, 0);
}

void VideoWindow::runCommand(video::CaptureWindow &window) {
    switch (pendingCommand_) {
    case SourceDialog: window.sourceDialog(); break;
    case StartRecording: {
        if (showCompressionDialog_) window.compressionDialog();
        std::string file;
        {
            std::lock_guard lock(mutex_);
            file = captureFile_;
        }
        window.setCaptureFile(file.c_str());
        window.sequence();
        break;
    }
    case StopRecording: window.stop(); break;
    default: break;
    }
}

DibImage VideoWindow::grabbedFrame() {
    std::shared_ptr<CaptureDevice> device;
    {
        std::lock_guard lock(mutex_);
        device = device_;
    }
    if (!device) return {};
    std::lock_guard frame(device->frameMutex());
    // The raw buffer holds the frame as delivered. The preview's format describes the turned
    // picture of the last frame, which after a turn until the next frame is not the one the
    // new rotation gives: the delivered format says how to read the buffer.
    const BitmapInfoHeader format = device->deliveredFormat();
    // Before the camera's first frame the buffer holds only zeros: no picture to store.
    if (format.width <= 0 || format.height == 0 || !device->hasFrame()) return {};
    const int k = rotationCounter_ % 4;
    const int width = format.width, height = std::abs(format.height);
    const size_t stride = DibImage::stride(width, 24), row = size_t(width) * 3;
    const std::vector<uint8_t> &raw = device->rawFrameBuffer();
    const bool yuy2 = format.bitCount == 16;
    const size_t sourceRow = yuy2 ? size_t(width) * 2 : row;
    if (raw.size() < sourceRow * size_t(height)) return {};
    auto bits = std::make_unique<uint8_t[]>(stride * size_t(height));
    if (yuy2 && stride == row) {
        yuy2ToBgr(width, height, raw.data(), bits.get());
    } else {
        // Widths that are no multiple of 4 get padded rows, as a 24-bit picture needs.
        for (int y = 0; y < height; ++y) {
            uint8_t *to = bits.get() + size_t(y) * stride;
            if (yuy2) yuy2ToBgr(width, 1, raw.data() + size_t(height - 1 - y) * sourceRow, to);
            else std::memcpy(to, raw.data() + size_t(y) * row, row);
            std::memset(to + row, 0, stride - row);
        }
    }
    DibImage image(width, height, 24, std::move(bits));
    // The conversion stores the picture bottom row first, while the preview turns the YUY2
    // frame stored top row first: the opposite angle gives the same turn on the screen.
    static constexpr int yuy2Angles[4] = {0, 270, 180, 90}, rgbAngles[4] = {0, 90, 180, 270};
    if (k) image.turn(yuy2 ? yuy2Angles[k] : rgbAngles[k]);
    return image;
}

bool VideoWindow::hasFormat() const {
    std::shared_ptr<CaptureDevice> device;
    {
        std::lock_guard lock(mutex_);
        device = device_;
    }
    if (!device) return false;
    std::lock_guard frame(device->frameMutex());
    return device->videoFormat().width > 0 && device->videoFormat().height != 0;
}

VideoWindow::Box VideoWindow::selection() const {
    std::lock_guard lock(selectionMutex_);
    return box_;
}

bool VideoWindow::applyArea(int x, int y, int width, int height, const std::function<bool()> &cancelled) {
    x = x < 0 || x > 2000 ? 480 : x;
    y = y < 0 || y > 2000 ? 640 : y;
    width = width < 1 || width > 2000 ? 480 : width;
    height = height < 1 || height > 2000 ? 640 : height;
    {
        std::lock_guard lock(selectionMutex_);
        requestedArea_ = {x, y, width, height};
    }
    double scale = 0.0;
    for (int attempt = 0; attempt < 50 && scale == 0.0; ++attempt) {
        for (int i = 0; i < 10; ++i) {
            if (cancelled()) return false;
            sleepMs(10);
        }
        std::lock_guard processing(processing_);
        std::shared_ptr<CaptureDevice> device;
        {
            std::lock_guard lock(mutex_);
            device = device_;
        }
        if (!device || device->workingFrame().width() <= 0) continue;
        int outer[4] = {0, 0, 0, 0};
        zel_window_rect(zel_get_parent(handle_), outer);
        scale_ = double(outer[3] - outer[1]) / double(device->workingFrame().height());
        scale = scale_;
    }
    if (scale == 0.0) return false;
    placeArea({x, y, width, height}, scale);
    return true;
}

void VideoWindow::placeArea(const Area &area, double scale) {
    const double factor = zoom_ * scale;
    Box box;
    box.left = int(area.x * factor);
    box.top = int(area.y * factor);
    box.right = box.left + int(area.width * factor);
    box.bottom = box.top + int(area.height * factor);
    setBox(box);
    invalidate();
}

void VideoWindow::cancelSelection() {
    {
        std::lock_guard lock(selectionMutex_);
        box_ = Box{};
    }
    locked_ = false;
    invalidate();
}

void VideoWindow::invalidate() { zel_invalidate_rect(handle_, nullptr, 1); }

void VideoWindow::processFrame(CaptureDevice &device, const std::function<bool()> &cancelled) {
    std::lock_guard lock(processing_);
    CaptureContext *context = context_;
    if (device.refreshFormat()) invalidateForeground();

    if (auto status = XuLibrary::instance().function<XuSnapshotStatus>("GetSnapShotStatus")) {
        unsigned char down = 0;
        if (status(&down) == 1 && down == 1) storeFlag(context->snapshotPressed, 1);
    }
    device.grab(cancelled);  // without a new frame the previous one is drawn again

    DibImage &working = device.workingFrame();
    {
        std::lock_guard frame(device.frameMutex());
        if (!working.load(device.rawFrameBuffer(), device.videoFormat())) return;
    }
    static constexpr int angles[4] = {0, 90, 180, 270};
    if (const int turns = rotationCounter_ % 4) working.turn(angles[turns]);

    shownWidth_ = working.width();
    shownHeight_ = working.height();
    HWND parent = zel_get_parent(handle_);
    int outer[4] = {0, 0, 0, 0}, client[4] = {0, 0, 0, 0};
    zel_window_rect(parent, outer);
    zel_client_rect(parent, client);
    const double oldScale = scale_, scale = double(outer[3] - outer[1]) / double(working.height());
    scale_ = scale;
    if (loadFlag(context->viewStopped) == 1) return;

    {
        std::lock_guard frame(device.frameMutex());
        device.videoFormat().width = working.width();
        device.videoFormat().height = working.height();
    }
    const Placement p = placeFrame(client[2], client[3], working.width(), working.height(), zoom_, scale_, offsetX_, offsetY_);
    zel_move_window(handle_, p.x, p.y, p.width, p.height, 1);
    // StopView may have hidden the window between the test above and the move.
    if (loadFlag(context->viewStopped) == 1) {
        zel_move_window(handle_, 0, 0, 0, 0, 1);
        return;
    }
    drawFrame(device, p);
    // A new scale (the first frame, another window height, another frame size) places the
    // box from the requested area again. A turn has already moved the box and set the
    // turned picture's scale, which this frame computes again up to rounding.
    if (std::abs(scale - oldScale) > 1e-9 * scale) {
        Area area;
        {
            std::lock_guard lock(selectionMutex_);
            area = requestedArea_;
        }
        placeArea(area, scale);
    }
    invalidate();
}

void VideoWindow::drawFrame(CaptureDevice &device, const Placement &p) {
    const DibImage &working = device.workingFrame();
    const int width = working.width(), height = working.height();
    const size_t stride = DibImage::stride(width, 24);
    std::vector<uint8_t> &bgr = device.drawBuffer();
    bgr.resize(stride * size_t(height));
    // Rows stored bottom row first, each padded to 4 bytes, as a 24-bit picture is drawn.
    for (int y = 0; y < height; ++y)
        yuy2ToBgr(width, 1, working.bits() + size_t(y) * working.stride(), bgr.data() + size_t(height - 1 - y) * stride);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    zel_stretch_dib(dc_, 0, 0, p.width, p.height, 0, 0, width, height, bgr.data(), &header, nullptr);
}

}  // namespace zel::capture
