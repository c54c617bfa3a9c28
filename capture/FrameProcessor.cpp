#include "capture/FrameProcessor.h"

#include <cmath>

#include "capture/FramePlacement.h"
#include "capture/VideoWindow.h"
#include "capture/XuLibrary.h"
#include "capture/Yuy2ToBgr.h"
#include "platform/sys/Clock.h"
#include "zel/window.h"

namespace zel::capture {

namespace {

void invalidateForeground() {
    if (HWND foreground = zel_foreground_window()) zel_invalidate_rect(foreground, nullptr, 1);
}

// The caller's window height (outer rectangle) over the frame height.
double scaleIn(HWND parent, int frameHeight) {
    int outer[4] = {0, 0, 0, 0};
    zel_window_rect(parent, outer);
    return double(outer[3] - outer[1]) / double(frameHeight);
}

}  // namespace

void FrameProcessor::process(CaptureDevice &device, const std::function<bool()> &cancelled) {
    std::lock_guard lock(processing_);
    CaptureContext *context = window_.context();
    if (device.refreshFormat()) invalidateForeground();

    if (auto status = XuLibrary::instance().function<XuSnapshotStatus>("GetSnapShotStatus")) {
        // A press is reported when the button goes down. A press lasts several frames, and
        // reporting every frame that finds it down let a watcher polling every 200 ms take
        // one press twice; frames of the same press report it again only once it has been
        // held for kRepeatAfterMs, so holding the button still repeats. A press seen while
        // an earlier one still counts as held (no frame saw the release) is older than that.
        unsigned char down = 0;
        const bool now = status(&down) == 1 && down == 1;
        const uint32_t tick = tickCount();
        if (now && !buttonDown_) pressedAt_ = tick;
        if (now && (!buttonDown_ || tick - pressedAt_ >= kRepeatAfterMs)) storeFlag(context->snapshotPressed, 1);
        buttonDown_ = now;
    }
    device.grab(cancelled);  // without a new frame the previous one is drawn again

    DibImage &working = device.workingFrame();
    {
        // Turned straight from the frame buffer.
        static constexpr int angles[4] = {0, 90, 180, 270};
        std::lock_guard frame(device.frameMutex());
        if (!working.load(device.rawFrameBuffer(), device.videoFormat(), angles[window_.rotationCounter() % 4])) return;
    }

    window_.setShownSize(working.width(), working.height());
    const HWND handle = window_.handle(), parent = zel_get_parent(handle);
    int client[4] = {0, 0, 0, 0};
    const double oldScale = window_.scale(), scale = scaleIn(parent, working.height());
    zel_client_rect(parent, client);
    window_.setScale(scale);
    if (loadFlag(context->viewStopped) == 1) return;

    {
        std::lock_guard frame(device.frameMutex());
        device.videoFormat().width = working.width();
        device.videoFormat().height = working.height();
    }
    const Placement p = placeFrame(client[2], client[3], working.width(), working.height(), window_.zoom(),
                                   window_.scale(), window_.offsetX(), window_.offsetY());
    zel_move_window(handle, p.x, p.y, p.width, p.height, 1);
    // StopView may have hidden the window between the test above and the move.
    if (loadFlag(context->viewStopped) == 1) {
        zel_move_window(handle, 0, 0, 0, 0, 1);
        return;
    }
    draw(device, p);
    // A new scale (the first frame, another window height, another frame size) places the
    // box from the requested area again. A turn has already moved the box and set the
    // turned picture's scale, which this frame computes again up to rounding.
    if (std::abs(scale - oldScale) > 1e-9 * scale) window_.placeArea(window_.selectionBox().requested(), scale);
    window_.invalidate();
}

double FrameProcessor::refreshScale(CaptureDevice &device) {
    std::lock_guard lock(processing_);
    if (device.workingFrame().width() <= 0) return 0.0;
    window_.setScale(scaleIn(zel_get_parent(window_.handle()), device.workingFrame().height()));
    return window_.scale();
}

void FrameProcessor::draw(CaptureDevice &device, const Placement &p) {
    const DibImage &working = device.workingFrame();
    const int width = working.width(), height = working.height();
    const size_t stride = DibImage::stride(width, 24);
    std::vector<uint8_t> &bgr = device.drawBuffer();
    bgr.resize(stride * size_t(height));
    // Rows stored bottom row first, each padded to 4 bytes, as a 24-bit picture is drawn.
    for (int y = 0; y < height; ++y)
        yuy2ToBgr(width, 1, working.bits() + size_t(y) * working.stride(),
                  bgr.data() + size_t(height - 1 - y) * stride);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    zel_stretch_dib(window_.dc(), 0, 0, p.width, p.height, 0, 0, width, height, bgr.data(), &header, nullptr);
}

}  // namespace zel::capture
