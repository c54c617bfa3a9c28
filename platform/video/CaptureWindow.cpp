/*
 * Emulates a video capture window driven by WM_CAP_ messages. create makes a real window and keeps
 * its object in a registry keyed by handle, procedure routes capture messages to message(), and
 * message() calls the matching method. A VideoDriver grabs YUY2 frames, and sequence records them
 * to an AVI file through AviWriter on the calling thread. grabMutex_ keeps the driver alive during
 * a grab, mutex_ guards the other state, and code that needs both takes grabMutex_ first.
 */
#include "platform/video/CaptureWindow.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>

#include "platform/files/PathMapper.h"
#include "platform/ui/UiService.h"
#include "platform/video/AviWriter.h"
#include "platform/video/DriverIndex.h"

namespace zel::video {

namespace {

constexpr const char *className = "ZelCaptureWindow";

// Owns each window's object through a shared_ptr, so a copy returned by find stays alive after
// WM_DESTROY erases the entry.
struct Registry {
    std::mutex mutex;
    std::map<HWND, std::shared_ptr<CaptureWindow>> windows;
};

Registry &registry() {
    static Registry r;
    return r;
}

LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto object = CaptureWindow::find(window);
    if (message == WM_DESTROY && object) {
        object->abort();
        object->disconnect();
        std::lock_guard lock(registry().mutex);
        registry().windows.erase(window);
        return 0;
    }
    // Messages outside the capture range, and any message to a handle without an object, go to the
    // default procedure.
    if (object && message >= WM_CAP_START && message <= WM_CAP_ABORT) return object->message(message, wParam, lParam);
    return zel_def_window_proc(window, message, wParam, lParam);
}

CAPTUREPARMS defaultParms() {
    CAPTUREPARMS p{};
    // 1,000,000 / 66667 is about 15 frames a second. wTimeLimit has no effect until a caller sets
    // fLimitEnabled, which stays 0 here.
    p.dwRequestMicroSecPerFrame = 66667;  // 15 frames a second
    p.wPercentDropForError = 10;
    p.wNumVideoRequested = 32;
    p.fAbortLeftMouse = 1;
    p.fAbortRightMouse = 1;
    p.wTimeLimit = 30;
    return p;
}

}  // namespace

std::shared_ptr<CaptureWindow> CaptureWindow::create(const char *windowName, UINT style, int x, int y, int width,
                                                     int height, HWND parent, int id) {
    static const bool registered = [] {
        ZELWNDCLASS c{};
        c.proc = procedure;
        c.background = RGB(0, 0, 0);
        c.className = className;
        zel_register_class(&c);
        return true;
    }();
    (void)registered;
    HWND handle =
        zel_create_window_ex(className, windowName ? windowName : "", style, x, y, width, height, parent, id, nullptr);
    if (!handle) return nullptr;
    std::shared_ptr<CaptureWindow> object(new CaptureWindow(handle));
    object->parms_ = defaultParms();
    object->codec_ = ui::makeFourCC('M', 'J', 'P', 'G');
    std::lock_guard lock(registry().mutex);
    registry().windows[handle] = object;
    return object;
}

std::shared_ptr<CaptureWindow> CaptureWindow::find(HWND window) {
    std::lock_guard lock(registry().mutex);
    auto it = registry().windows.find(window);
    return it == registry().windows.end() ? nullptr : it->second;
}

bool CaptureWindow::connect(int driverIndex) {
    // The driver overload checks again under both locks, so of two racing connects only one driver
    // stays; the real index then replaces the 0 set there.
    if (connected()) return false;
    auto driver = openDriver(driverIndex);
    if (!driver || !connect(std::move(driver))) return false;
    std::lock_guard lock(mutex_);
    driverIndex_ = driverIndex;
    return true;
}

bool CaptureWindow::connect(std::unique_ptr<VideoDriver> driver) {
    std::lock_guard grab(grabMutex_);
    std::lock_guard lock(mutex_);
    if (driver_ || !driver) return false;
    driver_ = std::move(driver);
    driverIndex_ = 0;
    // YUY2 takes two bytes a pixel, so 640 by 480 gives 614,400 bytes.
    frame_.assign(size_t(driver_->width()) * size_t(driver_->height()) * 2, 0);
    return true;
}

bool CaptureWindow::disconnect() {
    // Set before waiting for grabMutex_, so a running recording leaves its loop; the wait lasts
    // only until the current grab returns.
    stopRequested_ = true;
    std::lock_guard grab(grabMutex_);
    std::lock_guard lock(mutex_);
    const bool was = driver_ != nullptr;
    driver_.reset();
    driverIndex_ = -1;
    return was;
}

bool CaptureWindow::connected() const {
    std::lock_guard lock(mutex_);
    return driver_ != nullptr;
}

bool CaptureWindow::driverCaps(CAPDRIVERCAPS &caps) const {
    std::lock_guard lock(mutex_);
    if (!driver_) return false;
    caps = CAPDRIVERCAPS{};
    caps.wDeviceIndex = UINT(driverIndex_);
    caps.fHasDlgVideoSource = 1;
    caps.fCaptureInitialized = 1;
    return true;
}

size_t CaptureWindow::formatSize() const { return connected() ? sizeof(BITMAPINFOHEADER) : 0; }

size_t CaptureWindow::getFormat(void *out, size_t size) const {
    std::lock_guard lock(mutex_);
    if (!driver_ || !out) return 0;
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = driver_->width();
    h.biHeight = driver_->height();
    h.biPlanes = 1;
    h.biBitCount = 16;
    h.biCompression = ZEL_FOURCC_YUY2;
    h.biSizeImage = DWORD(driver_->width()) * DWORD(driver_->height()) * 2;
    // A short buffer receives the first size bytes of the header, and the return value is the
    // count copied.
    const size_t n = std::min(size, sizeof h);
    std::memcpy(out, &h, n);
    return n;
}

bool CaptureWindow::setFormat(const void *format, size_t size) {
    if (!format || size < sizeof(BITMAPINFOHEADER)) return false;
    BITMAPINFOHEADER h;
    std::memcpy(&h, format, sizeof h);
    if (h.biBitCount != 16 || (h.biCompression != ZEL_FOURCC_YUY2 && h.biCompression != 0)) return false;
    if (h.biWidth <= 0 || h.biHeight == 0) return false;
    std::lock_guard grab(grabMutex_);
    std::lock_guard lock(mutex_);
    // A negative (top-down) height is passed as its absolute value, so -480 asks for 480 rows. The
    // driver may settle on another size, so frame_ is sized from the driver and not from the
    // header.
    if (!driver_ || !driver_->setSize(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight)) return false;
    frame_.assign(size_t(driver_->width()) * size_t(driver_->height()) * 2, 0);
    return true;
}

void CaptureWindow::setFrameCallback(CAPVIDEOCALLBACK callback) {
    std::lock_guard grab(grabMutex_);
    // Guarded by grabMutex_ alone, the same lock under which grabFrameNoStop reads it.
    frameCallback_ = callback;
}

void CaptureWindow::setErrorCallback(CAPERRORCALLBACKA callback) {
    std::lock_guard lock(mutex_);
    errorCallback_ = callback;
}

void CaptureWindow::reportError(int id, const std::string &text) {
    CAPERRORCALLBACKA callback;
    {
        std::lock_guard lock(mutex_);
        callback = errorCallback_;
    }
    // Called outside mutex_, so a callback that sends this window messages which take mutex_ does
    // not block.
    if (callback) callback(handle_, id, text.c_str());
}

bool CaptureWindow::grabFrameNoStop(int timeoutMs) {
    std::lock_guard grab(grabMutex_);
    VideoDriver *driver;
    {
        std::lock_guard lock(mutex_);
        driver = driver_.get();
    }
    // The pointer read under mutex_ stays valid, because disconnect, connect and setFormat all
    // need grabMutex_, which is held here.
    if (!driver || !driver->grab(frame_.data(), timeoutMs)) return false;
    if (frameCallback_) {
        VIDEOHDR header{};
        header.lpData = frame_.data();
        header.dwBufferLength = header.dwBytesUsed = DWORD(frame_.size());
        frameCallback_(handle_, &header);
    }
    return true;
}

bool CaptureWindow::setCaptureFile(const char *path) {
    if (!path || !*path) return false;
    std::lock_guard lock(mutex_);
    captureFile_ = path;
    return true;
}

std::string CaptureWindow::captureFile() const {
    std::lock_guard lock(mutex_);
    return captureFile_;
}

bool CaptureWindow::compressionDialog() {
    if (!connected()) return false;
    // A cancelled choice keeps the previous code, and the call still succeeds.
    if (auto chosen = ui::uiService().chooseCodec(handle_)) codec_ = *chosen;
    return true;
}

bool CaptureWindow::sourceDialog() {
    std::string device;
    {
        std::lock_guard lock(mutex_);
        if (!driver_) return false;
        device = driver_->name();
    }
    // Only one source dialog shows at a time; a second request while one is showing returns true
    // at once.
    if (sourceShowing_.exchange(true)) return true;
    ui::uiService().videoSourceDialog(handle_, device);
    sourceShowing_ = false;
    return true;
}

bool CaptureWindow::sequence() {
    // A second recording while one runs fails without disturbing the first. Clearing
    // stopRequested_ next means a stop sent before this call has no effect.
    if (recording_.exchange(true)) return false;
    stopRequested_ = false;
    const CAPTUREPARMS parms = sequenceSetup();
    const std::string file = captureFile();
    // With no capture file set, the recording goes to C:\CAPTURE.AVI as mapped to the host; a path
    // that does not map leaves writer null.
    const files::MappedPath host = files::mapPath(file.empty() ? "C:\\CAPTURE.AVI" : file);
    std::unique_ptr<AviWriter> writer;
    std::vector<uint8_t> frame;
    {
        std::lock_guard lock(mutex_);
        if (driver_ && !host.host.empty()) {
            std::string why;
            writer = AviWriter::create(host.host, driver_->width(), driver_->height(), parms.dwRequestMicroSecPerFrame,
                                       codec_, &why);
            frame.resize(size_t(driver_->width()) * size_t(driver_->height()) * 2);
        }
    }
    if (!writer) {
        reportError(1, "the recording could not be started");
        recording_ = false;
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto limit = std::chrono::seconds(parms.fLimitEnabled ? parms.wTimeLimit : 0);
    int64_t last = -1;
    while (!stopRequested_) {
        const auto now = std::chrono::steady_clock::now();
        if (parms.fLimitEnabled && now - start >= limit) break;
        bool got;
        {
            // The driver stays while grabMutex_ is held (disconnecting takes it first);
            // mutex_ is held only to look, so other calls never wait for the frame.
            std::lock_guard grab(grabMutex_);
            VideoDriver *driver;
            {
                std::lock_guard lock(mutex_);
                driver = driver_.get();
            }
            // frame was sized when recording started, so after a size change every grab is skipped
            // until the driver's size matches again.
            got = driver && size_t(driver->width()) * size_t(driver->height()) * 2 == frame.size() &&
                  driver->grab(frame.data(), 100);
        }
        if (!got) {
            // A failed grab is retried while a driver stays connected; a disconnect ends the
            // recording.
            if (!connected()) break;
            continue;
        }
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        // The index comes from elapsed time: at 66667 µs per frame, a grab at 200,000 µs gets
        // index 2 (2.99 rounded down). A later grab in the same slot is dropped, which keeps
        // indices growing, and skipped slots make the previous frame play longer.
        const int64_t index = elapsed.count() / int64_t(parms.dwRequestMicroSecPerFrame);
        if (index > last && writer->write(frame.data(), index)) last = index;
    }
    // A recording without frames returns false without calling finish here; destroying the writer
    // on the next line still runs finish.
    const bool wrote = writer->framesWritten() > 0 && writer->finish();
    writer.reset();
    recording_ = false;
    return wrote;
}

bool CaptureWindow::stop() {
    stopRequested_ = true;
    return true;
}

// Ends a recording exactly as stop does, so the frames written so far are kept.
bool CaptureWindow::abort() { return stop(); }

CAPTUREPARMS CaptureWindow::sequenceSetup() const {
    std::lock_guard lock(mutex_);
    return parms_;
}

bool CaptureWindow::setSequenceSetup(const CAPTUREPARMS &parms) {
    // Zero is refused because sequence divides elapsed time by it.
    if (parms.dwRequestMicroSecPerFrame == 0) return false;
    std::lock_guard lock(mutex_);
    parms_ = parms;
    return true;
}

LRESULT CaptureWindow::message(UINT message, WPARAM wParam, LPARAM lParam) {
    void *pointer = reinterpret_cast<void *>(lParam);
    switch (message) {
    case WM_CAP_SET_CALLBACK_ERRORA: setErrorCallback(reinterpret_cast<CAPERRORCALLBACKA>(pointer)); return 1;
    case WM_CAP_SET_CALLBACK_FRAME: setFrameCallback(reinterpret_cast<CAPVIDEOCALLBACK>(pointer)); return 1;
    case WM_CAP_GET_USER_DATA: return userData();
    case WM_CAP_SET_USER_DATA: setUserData(lParam); return 1;
    case WM_CAP_DRIVER_CONNECT: return connect(int(wParam));
    case WM_CAP_DRIVER_DISCONNECT: return disconnect();
    case WM_CAP_DRIVER_GET_CAPS:
        if (!pointer || wParam < sizeof(CAPDRIVERCAPS)) return 0;
        return driverCaps(*static_cast<CAPDRIVERCAPS *>(pointer));
    case WM_CAP_FILE_SET_CAPTURE_FILEA: return setCaptureFile(static_cast<const char *>(pointer));
    case WM_CAP_DLG_VIDEOSOURCE: return sourceDialog();
    // With wParam 0 or a null buffer, this returns the header size needed; otherwise it returns
    // the number of bytes copied.
    case WM_CAP_GET_VIDEOFORMAT: return LRESULT(wParam == 0 || !pointer ? formatSize() : getFormat(pointer, wParam));
    case WM_CAP_SET_VIDEOFORMAT: return setFormat(pointer, wParam);
    case WM_CAP_DLG_VIDEOCOMPRESSION: return compressionDialog();
    // These return whether a driver is connected, whatever flag is passed.
    case WM_CAP_SET_PREVIEW: setPreview(wParam != 0); return connected();
    case WM_CAP_SET_OVERLAY: setOverlay(wParam != 0); return connected();
    case WM_CAP_SET_SCALE: setScale(wParam != 0); return connected();
    case WM_CAP_GRAB_FRAME_NOSTOP: return grabFrameNoStop();
    // Blocks the sender until the recording ends, so stop and abort reach it from another thread.
    case WM_CAP_SEQUENCE: return sequence();
    case WM_CAP_SET_SEQUENCE_SETUP:
        if (!pointer || wParam < sizeof(CAPTUREPARMS)) return 0;
        return setSequenceSetup(*static_cast<const CAPTUREPARMS *>(pointer));
    case WM_CAP_GET_SEQUENCE_SETUP:
        if (!pointer || wParam < sizeof(CAPTUREPARMS)) return 0;
        *static_cast<CAPTUREPARMS *>(pointer) = sequenceSetup();
        return 1;
    case WM_CAP_STOP: return stop();
    case WM_CAP_ABORT: return abort();
    default: return 0;
    }
}

}  // namespace zel::video
