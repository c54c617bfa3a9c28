#include "capture/FrameGrab.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "capture/VideoWindow.h"
#include "platform/dl/DynamicLibrary.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/PathMapper.h"
#include "platform/ui/UiService.h"
#include "zel/msgbox.h"

namespace zel::capture::grab {

namespace {

std::mutex &grabLock() {
    static std::mutex m;
    return m;
}

// The frame into the window's grab picture, unless the library is closing, paused or has
// no device or format, or (with newerThan) the frame is not newer than that frame number.
const DibImage *takeFrame(VideoWindow *window, uint64_t *newerThan = nullptr) {
    CaptureContext *stored = window ? window->context() : nullptr;
    if (!stored || loadFlag(stored->closing) == 1 || loadFlag(stored->viewStopped) == 1) return nullptr;
    uint64_t number = 0;
    DibImage &frame = window->grabPicture();
    if (!window->grabbedFrame(frame, &number)) return nullptr;
    if (!newerThan) return &frame;
    if (number <= *newerThan) return nullptr;
    *newerThan = number;
    return &frame;
}

// Writes the BMP file image of the part (left, top, right, bottom) of image into the
// context's buffer, then the file when a path is given.
bool store(const DibImage &image, int left, int top, int right, int bottom, CaptureContext *context,
           const char *bmpPath) {
    if (!context || !context->bmpBuffer) return false;
    const size_t bytes = image.writePartTo(context->bmpBuffer, left, top, right, bottom);
    if (bytes == 0) return false;
    context->bmpBytes = static_cast<int>(bytes);
    if (!bmpPath) return true;
    const std::string host = files::mapPath(bmpPath).host;
    return !host.empty() && files::replaceHostFile(host, {context->bmpBuffer, bytes}).ok();
}

// context: the caller's, else (null) the window's, which it is set to.
bool selectionLocked(VideoWindow *window, CaptureContext *&context, const char *bmpPath, uint64_t *newerThan) {
    if (!window || !window->hasFormat()) return false;
    const DibImage *frame = takeFrame(window, newerThan);
    int left = 0, top = 0, right = 0, bottom = 0;
    bool whole = context == nullptr;
    if (context) {
        const VideoWindow::Box box = window->selection();
        const double factor = window->zoom() * window->scale();
        // Truncated towards zero; kept within int, far outside any frame.
        const auto toFrame = [factor](int edge) { return int(std::clamp(edge / factor, -1e9, 1e9)); };
        left = toFrame(box.left), top = toFrame(box.top), right = toFrame(box.right), bottom = toFrame(box.bottom);
        // No box, a box without height or no frame shown yet: the whole frame.
        whole = box.none() || top == bottom || !(factor > 0.0);
    }
    if (!context) context = window->context();
    if (!frame) return false;
    if (whole) {
        left = top = 0;
        // The grabbed frame is turned as the preview is.
        right = frame->width(), bottom = frame->height();
    }
    // The tracker may leave the box inverted after a drag; the part is taken normalised.
    return store(*frame, std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom),
                 context, bmpPath);
}

// Writes all of bytes to a file descriptor.
bool writeAll(int fd, const uint8_t *bytes, size_t count) {
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= size_t(n);
    }
    return true;
}

}  // namespace

bool wholeFrame(VideoWindow *window, CaptureContext *context, const char *bmpPath) {
    std::lock_guard lock(grabLock());
    const DibImage *frame = takeFrame(window);
    return frame && store(*frame, 0, 0, frame->width(), frame->height(), context, bmpPath);
}

bool selection(VideoWindow *window, CaptureContext *context, const char *bmpPath) {
    std::lock_guard lock(grabLock());
    return selectionLocked(window, context, bmpPath, nullptr);
}

bool selectionToJpeg(VideoWindow *window, CaptureContext *context, const char *jpgPath, uint64_t *newerThan) {
    std::lock_guard lock(grabLock());
    // The BMP handed to the converter is private to this grab: created exclusively in the
    // temporary folder and removed after the conversion, so that grabs of other processes
    // (or a link planted under a fixed name) never exchange pictures.
    const char *folder = std::getenv("TMPDIR");
    std::string temporary = std::string(folder && *folder ? folder : "/tmp") + "/zel-grab-XXXXXX.bmp";
    const int fd = mkostemps(temporary.data(), 4, O_CLOEXEC);
    if (fd < 0) return false;
    const std::unique_ptr<const char, void (*)(const char *)> removal(temporary.c_str(),
                                                                      [](const char *path) { unlink(path); });
    // Written as it is: nobody else opens this file, and it goes once converted.
    const bool stored = selectionLocked(window, context, nullptr, newerThan) &&
                        writeAll(fd, context->bmpBuffer, size_t(context->bmpBytes));
    if (close(fd) != 0 || !stored) return false;
    // Loaded at the first JPEG grab that finds it, and kept.
    static std::unique_ptr<dl::DynamicLibrary> converter;
    if (!converter) converter = dl::DynamicLibrary::load("jpgdll.dll");
    if (!converter) {
        ui::messageBox(nullptr, "JpgDll.dll加载失败!", "错误", MB_ICONERROR);
        return false;
    }
    using BmpToJpg = int (*)(const char *, const char *);
    const auto convert = converter->function<BmpToJpg>("BmpToJpg");
    return convert && jpgPath && (convert(temporary.c_str(), jpgPath) & 0xFF) != 0;
}

}  // namespace zel::capture::grab
