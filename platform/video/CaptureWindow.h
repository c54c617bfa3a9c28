#pragma once
// A capture window: a window of the window layer (class "ZelCaptureWindow") with a video
// driver behind it. Each operation stands for one WM_CAP_* message; the window procedure
// maps the messages onto them. Every operation may be called from any thread: code in
// the process calls them directly, so a recording or a dialog running on the owning
// thread never holds up a stop, a grab or a format query from another thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/video/VideoDriver.h"
#include "zel/vfw.h"
#include "zel/export.h"

namespace zel::video {

class ZEL_PLATFORM_API CaptureWindow {
public:
    // Creates the window, owned by the calling thread; null when the parent is unknown.
    static std::shared_ptr<CaptureWindow> create(const char *windowName, UINT style, int x, int y, int width,
                                                 int height, HWND parent, int id);
    // The object of a capture window while the window exists.
    static std::shared_ptr<CaptureWindow> find(HWND window);

    HWND handle() const { return handle_; }

    bool connect(int driverIndex);  // false when the index has no driver or one is connected
    bool connect(std::unique_ptr<VideoDriver> driver);
    bool disconnect();
    bool connected() const;
    bool driverCaps(CAPDRIVERCAPS &caps) const;

    // The format is a BITMAPINFOHEADER of a 16-bit YUY2 picture of the driver's size.
    size_t formatSize() const;                       // 0 when not connected
    size_t getFormat(void *out, size_t size) const;  // bytes copied
    // Accepts 16-bit YUY2 (or uncompressed 16-bit) pictures of positive size; the driver
    // takes the size or the nearest it offers, which the format then shows.
    bool setFormat(const void *format, size_t size);

    void setFrameCallback(CAPVIDEOCALLBACK callback);
    void setErrorCallback(CAPERRORCALLBACKA callback);
    void setUserData(intptr_t data) { userData_ = data; }
    intptr_t userData() const { return userData_; }
    void setPreview(bool on) { preview_ = on; }
    void setOverlay(bool on) { overlay_ = on; }
    void setScale(bool on) { scale_ = on; }

    // Waits up to timeoutMs for the driver's next frame and hands it to the frame callback.
    bool grabFrameNoStop(int timeoutMs = 3000);

    bool setCaptureFile(const char *path);  // a Windows-form or host path
    std::string captureFile() const;
    bool compressionDialog();  // the codec choice; a cancelled choice keeps the previous codec
    uint32_t codec() const { return codec_; }
    bool sourceDialog();  // the driver's settings; a second call while one shows returns at once
    // Records to the capture file until stop() or abort() (or the time limit of the
    // parameters); true when the file was written.
    bool sequence();
    bool stop();
    bool abort();
    bool recording() const { return recording_; }
    CAPTUREPARMS sequenceSetup() const;
    bool setSequenceSetup(const CAPTUREPARMS &parms);

    // The window procedure's work for one message.
    LRESULT message(UINT message, WPARAM wParam, LPARAM lParam);

private:
    explicit CaptureWindow(HWND handle) : handle_(handle) {}
    void reportError(int id, const std::string &text);

    const HWND handle_;
    mutable std::mutex mutex_;  // state below
    std::mutex grabMutex_;      // the driver's frames and the frame buffer; taken before mutex_
    std::unique_ptr<VideoDriver> driver_;
    int driverIndex_ = -1;
    std::vector<uint8_t> frame_;
    CAPVIDEOCALLBACK frameCallback_ = nullptr;
    CAPERRORCALLBACKA errorCallback_ = nullptr;
    std::string captureFile_;
    CAPTUREPARMS parms_;
    std::atomic<intptr_t> userData_{0};
    std::atomic<bool> preview_{false}, overlay_{false}, scale_{false};
    std::atomic<uint32_t> codec_;
    std::atomic<bool> sourceShowing_{false};
    std::atomic<bool> recording_{false};
    std::atomic<bool> stopRequested_{false};
};

}  // namespace zel::video
