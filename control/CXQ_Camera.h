#pragma once
// The raw camera (DV7-P) as the capture dialog drives it, through the camera driver library.
// It opens camera 1 with the settings of "d:\zel_config.xml", lays its live picture into the
// preview window, takes stills with colour mode 0 and flip mode 5 whatever the preview shows,
// and arms the camera button. The library's callbacks only post window messages
// (MessageEvent) to the context object the dialog gives; they touch nothing else.
// Every operation runs on the dialog's thread.
#include <memory>
#include <string>

#include "XQCamAPI.h"
#include "control/CameraLayout.h"
#include "control/ConfigIO.h"

class QObject;

namespace zel {
struct LocalTime;
}

namespace zel::control {

// Messages posted to the dialog by the callbacks (WM_USER + 10, + 11, + 12).
inline constexpr unsigned kAeFinishedMessage = 0x0400 + 10;     // wParam: exposure step
inline constexpr unsigned kAwbFinishedMessage = 0x0400 + 11;    // wParam: packed gains; lParam: step
inline constexpr unsigned kButtonPictureMessage = 0x0400 + 12;  // wParam: const char * path

// The folder every picture of a session goes to.
inline constexpr char kPhotoFolder[] = "D:\\Photos\\";
inline constexpr char kConfigPath[] = "d:\\zel_config.xml";

// The name prefix of camera-button pictures: "D:\Photos\WCF_" and the time as yyyymmddhhmmss.
std::string triggerPrefix(const LocalTime &time);

class CXQ_Camera {
public:
    static constexpr size_t kFrameBufferBytes = 2048 * 1536 + 2048;
    static constexpr size_t kCopyBufferBytes = 2048 * 1536 * 3 + 512;
    static constexpr int kFlipMode = 5;

    // Still kinds of takeStill.
    enum class Still { Jpeg, Bmp };

    // Opens the camera for the preview window (the dialog's control 201).
    explicit CXQ_Camera(HWND previewWindow);
    ~CXQ_Camera();
    CXQ_Camera(const CXQ_Camera &) = delete;
    CXQ_Camera &operator=(const CXQ_Camera &) = delete;

    bool available() const { return available_; }

    // Registers the frame callback, starts the view in the preview window and lays the
    // picture out; false (nothing done) without a camera or while the view runs.
    bool startView();
    bool stopView();

    // Kinds: 0 frame size (a, b), 1 contrast, 2 exposure, 3/4/5 red/green/blue gain (low
    // byte), 6 column offset, 7 row offset, 11 JPEG quality; others change nothing.
    void setParameter(int kind, int a, int b);
    void setColourMode(int mode);
    // Sends the capture record as it stands (after a white-balance result was stored in it).
    void sendCapInfo();
    void setAeLevel(int level);
    // Starts automatic exposure / white balance; the result is posted to context.
    void startAutoExposure(bool enable, QObject *context);
    void startAutoWhiteBalance(bool enable, QObject *context);
    void resetBrightnessTable();
    // The frame rate as "%.2f", empty when the library has none.
    std::string frameRateText();

    // Writes path() + ".jpg" (the page rectangle when it is shown) or path() + ".bmp".
    void takeStill(Still kind);
    // Writes the snap rectangle to path() + ".jpg" and hides the rectangle.
    void takeSnapRectangle();
    // Arms (enable) or disarms the camera button with a fresh time-stamped prefix; the
    // pictures it stores are posted to context as kButtonPictureMessage.
    void armCameraButton(bool enable, QObject *context);

    void setSnapRectangle(int x1, int y1, int x2, int y2);
    void showSnapRectangle(bool on);
    void setPageRectangle(int x1, int y1, int x2, int y2);
    void showPageRectangle(bool on);

    PictureSize pictureSize() const;
    PicturePoint clientToPicturePoint(int x, int y) const;
    PictureLayout layout() const { return layout_; }

    bool viewRunning() const { return viewRunning_; }
    bool noConfiguration() const { return noConfiguration_; }
    bool triggerArmed() const { return triggerArmed_; }
    bool snapRectangleShown() const { return snapShown_; }
    bool pageRectangleShown() const { return pageShown_; }
    const CapInfo &capInfo() const { return capInfo_; }
    CapInfo &capInfo() { return capInfo_; }
    HANDLE device() const { return device_; }
    int contrast() const { return contrast_; }
    int colourMode() const { return colourMode_; }
    int jpegQuality() const { return jpegQuality_; }

    // The current picture's name (set by the dialog) and path without extension; the
    // still calls append the extension to the path.
    std::string baseName;
    std::string path;
    int captureCount = 0;

private:
    HANDLE device_ = nullptr;
    int contrast_ = 16;
    int deviceType_ = 0;
    int flipMode_ = kFlipMode;
    int colourMode_ = 0;
    const int stillColourMode_ = 0;
    HWND preview_;
    std::unique_ptr<BYTE[]> frameBuffer_;
    std::unique_ptr<BYTE[]> copyBuffer_;
    CapInfo capInfo_{};
    bool viewRunning_ = false;
    bool triggerArmed_ = false;
    bool snapShown_ = false;
    bool pageShown_ = false;
    PictureLayout layout_{0, 0, 0, 0};
    ConfigIO config_;
    bool noConfiguration_ = true;
    int jpegQuality_ = 80;
    bool available_ = false;
};

}  // namespace zel::control
