/*
 * Wraps one device of the XQ camera library. The constructor loads the exposure, gains and
 * contrast from the config file, falling back to fixed defaults, and then initialises the device.
 * capInfo_ mirrors the capture settings, and each change resends the whole struct. The library's
 * callbacks become MessageEvents posted to a QObject given by the caller, so the dialog handles
 * them on its own thread and later than the call. View start and stop, the stills, and the snap
 * and page rectangles are thin calls on device_.
 */
#include "control/CXQ_Camera.h"

#include <QCoreApplication>
#include <QObject>
#include <cstdio>

#include "desk/common/MessageEvent.h"
#include "platform/sys/Clock.h"
#include "zel/window.h"

namespace zel::control {

namespace {

using desk::MessageEvent;

// A window message whose wParam is the address of a text the event owns: the library's
// buffer for the name may be reused for the next picture before the dialog reads it.
struct OwnedText {
    std::string text;
};
// OwnedText is the first base, so the string is built before MessageEvent stores the address of
// its characters. A null name becomes an empty text.
class TextMessageEvent : private OwnedText, public MessageEvent {
public:
    TextMessageEvent(unsigned message, const char *text)
        : OwnedText{text ? text : ""}, MessageEvent(message, reinterpret_cast<uintptr_t>(OwnedText::text.c_str())) {}
};

// Without a context the event is deleted and nothing is posted. Otherwise postEvent takes
// ownership and delivers the event later on the receiver's thread.
void post(void *context, MessageEvent *event) {
    if (!context) {
        delete event;
        return;
    }
    QCoreApplication::postEvent(static_cast<QObject *>(context), event);
}

// The live picture is shown as the library draws it.
void frameCallback(BYTE *, uintptr_t, void *) {}

void aeCallback(uintptr_t exposureStep, uintptr_t, void *context) {
    // wParam carries the exposure step and lParam is 0.
    post(context, new MessageEvent(kAeFinishedMessage, exposureStep, 0));
}

void awbCallback(uintptr_t packed, uintptr_t exposureStep, void *context) {
    // The packed gains go in wParam and the exposure step in lParam, matching the order of the
    // dialog's onAwbFinished.
    post(context, new MessageEvent(kAwbFinishedMessage, packed, intptr_t(exposureStep)));
}

void triggerCallback(BYTE *, const char *fileName, void *context) {
    post(context, new TextMessageEvent(kButtonPictureMessage, fileName));
}

}  // namespace

std::string triggerPrefix(const LocalTime &t) {
    char text[64];
    // The year is padded to four digits and the other fields to two, so prefixes of the same
    // length compare in time order.
    std::snprintf(text, sizeof text, "WCF_%4d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return std::string(kPhotoFolder) + text;
}

CXQ_Camera::CXQ_Camera(HWND previewWindow)
    : preview_(previewWindow), frameBuffer_(new BYTE[kFrameBufferBytes]()), copyBuffer_(new BYTE[kCopyBufferBytes]()) {
    // Both buffers are zero-initialised by the trailing (), and the library writes frames into
    // frameBuffer_ through capInfo_.
    capInfo_.frameBuffer = frameBuffer_.get();
    capInfo_.height = 1536;
    capInfo_.width = 2048;
    // Without a readable config file, fixed defaults are used and noConfiguration_ records that.
    if (config_.LoadConfig(kConfigPath)) {
        capInfo_.exposure = int32_t(config_.GetExposure());
        capInfo_.gainRed = uint8_t(config_.GetRGain());
        capInfo_.gainGreen = uint8_t(config_.GetGGain());
        capInfo_.gainBlue = uint8_t(config_.GetBGain());
        contrast_ = int(config_.GetContrast());
        noConfiguration_ = false;
    } else {
        capInfo_.exposure = 5;
        capInfo_.gainRed = capInfo_.gainGreen = capInfo_.gainBlue = 32;
        contrast_ = 16;
        noConfiguration_ = true;
    }
    capInfo_.modeFlags = 1;
    flipMode_ = kFlipMode;

    int index = 1;
    HANDLE handle = nullptr;
    // On failure device_ stays null and available_ false. Every method that calls the library with
    // device_ then passes null.
    if (XQ_Initialize("XQ_DEMO", &index, &capInfo_, &handle) != XQ_OK) {
        XQ_Uninitialize(handle);
        device_ = nullptr;
        available_ = false;
        return;
    }
    device_ = handle;
    // Sends the settings gathered above to the device, then colour mode 0, the flip and the
    // contrast.
    XQ_SetCapInfo(device_, &capInfo_);
    XQ_SetParamColor(device_, 0);
    XQ_SetParamFlip(device_, kFlipMode);
    XQ_SetContrastValue(device_, contrast_);
    XQ_GetDeviceType(device_, &deviceType_);
    XQ_SetShowAutoMark(device_, 0);
    layout_.scrollX = layout_.scrollY = 0;
    available_ = true;
}

CXQ_Camera::~CXQ_Camera() {
    // The view is stopped before the device is released.
    if (viewRunning_) stopView();
    if (device_) XQ_Uninitialize(device_);
}

bool CXQ_Camera::startView() {
    // Returns false when there is no device or a view already runs, so a second call starts no
    // second view.
    if (!device_ || viewRunning_) return false;
    viewRunning_ = true;
    XQ_SetFrameCallBack(device_, frameCallback, this);
    int client[4] = {0, 0, 0, 0};
    zel_client_rect(preview_, client);
    // The library's view window becomes a child of the preview. fitPicture then sizes the picture
    // to the client area and sets layout_, which clientToPicturePoint needs; until this runs, that
    // mapping uses the zeroed scroll offsets from the constructor.
    XQ_StartView(device_, "XQ-Image", WS_CHILD | WS_VISIBLE, 0, 0, client[0] + capInfo_.width,
                 client[1] + capInfo_.height, preview_, 0);
    layout_ = fitPicture(client[2] - client[0], client[3] - client[1], pictureSize());
    XQ_SetScrollOffset(device_, layout_.scrollX, layout_.scrollY);
    XQ_SetVideoSize(device_, layout_.videoWidth, layout_.videoHeight);
    return true;
}

bool CXQ_Camera::stopView() {
    if (!device_ || !viewRunning_) return false;
    viewRunning_ = false;
    XQ_StopView(device_);
    return true;
}

void CXQ_Camera::setParameter(int kind, int a, int b) {
    // Kinds 0, 2 to 7 and 11 change a field and then resend the whole capInfo_. Kind 1 sets
    // contrast through its own call and returns early. Any other kind is ignored.
    switch (kind) {
    case 0: capInfo_.width = a, capInfo_.height = b; break;
    case 1:
        contrast_ = a;
        XQ_SetContrastValue(device_, a);
        return;
    case 2: capInfo_.exposure = a; break;
    // Gains are cut to 8 bits: 300 becomes 44.
    case 3: capInfo_.gainRed = uint8_t(a); break;
    case 4: capInfo_.gainGreen = uint8_t(a); break;
    case 5: capInfo_.gainBlue = uint8_t(a); break;
    case 6: capInfo_.columnOffset = a; break;
    case 7: capInfo_.rowOffset = a; break;
    case 11: jpegQuality_ = a; break;
    default: return;
    }
    XQ_SetCapInfo(device_, &capInfo_);
}

void CXQ_Camera::sendCapInfo() { XQ_SetCapInfo(device_, &capInfo_); }

void CXQ_Camera::setColourMode(int mode) {
    colourMode_ = mode;
    XQ_SetParamColor(device_, mode);
}

void CXQ_Camera::setAeLevel(int level) { XQ_SetAELevel(device_, level); }

void CXQ_Camera::startAutoExposure(bool enable, QObject *context) {
    XQ_SetDoAE(device_, enable ? 1 : 0, 0, aeCallback, context);
}

void CXQ_Camera::startAutoWhiteBalance(bool enable, QObject *context) {
    XQ_SetDoAWB(device_, enable ? 1 : 0, 0, awbCallback, context);
}

void CXQ_Camera::resetBrightnessTable() { XQ_ResetLightAvgTable(device_); }

std::string CXQ_Camera::frameRateText() {
    float fps = 0;
    // Gives an empty text when the library call fails. Otherwise it has two decimals: 12.5 becomes
    // "12.50".
    if (XQ_GetFrameRate(device_, &fps) != XQ_OK) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(fps));
    return text;
}

void CXQ_Camera::takeStill(Still kind) {
    // While the page rectangle is shown, the JPEG holds only that page; otherwise it holds the
    // whole frame. The extension is appended to path before the save.
    if (kind == Still::Jpeg) {
        path += ".jpg";
        if (pageShown_)
            XQ_GetRGBPageToJpeg(device_, &capInfo_, nullptr, path.c_str(), jpegQuality_, stillColourMode_, kFlipMode);
        else
            XQ_GetRgbFrameToJpegJVR(device_, &capInfo_, nullptr, path.c_str(), jpegQuality_, stillColourMode_,
                                    kFlipMode);
    } else {
        path += ".bmp";
        XQ_GetRgbFrameToBmp(device_, &capInfo_, copyBuffer_.get(), path.c_str(), 1);
    }
}

void CXQ_Camera::takeSnapRectangle() {
    path += ".jpg";
    XQ_GetRGBRectToJpeg(device_, &capInfo_, nullptr, path.c_str(), jpegQuality_, stillColourMode_, kFlipMode);
    // Hides the snap rectangle once its area is saved.
    showSnapRectangle(false);
}

void CXQ_Camera::armCameraButton(bool enable, QObject *context) {
    // The file-name prefix is fixed when the button is armed, from the local time of that moment.
    const std::string prefix = triggerPrefix(localTime());
    // triggerArmed_ changes only when the library accepts the call.
    if (XQ_SetTriggerJVR(device_, enable ? 1 : 0, 1, prefix.c_str(), triggerCallback, context, jpegQuality_) == XQ_OK)
        triggerArmed_ = enable;
}

void CXQ_Camera::setSnapRectangle(int x1, int y1, int x2, int y2) { XQ_SetSnapRect(device_, x1, y1, x2, y2); }

void CXQ_Camera::showSnapRectangle(bool on) {
    snapShown_ = on;
    XQ_SetShowSnapRect(device_, on ? 1 : 0);
}

void CXQ_Camera::setPageRectangle(int x1, int y1, int x2, int y2) { XQ_SetPageRect(device_, x1, y1, x2, y2); }

void CXQ_Camera::showPageRectangle(bool on) {
    XQ_SetShowPageRect(device_, on ? 1 : 0);
    pageShown_ = on;
}

// Depends on the capture width and height in capInfo_, so it follows kind 0 of setParameter.
PictureSize CXQ_Camera::pictureSize() const { return displayedPictureSize(capInfo_.width, capInfo_.height, flipMode_); }

PicturePoint CXQ_Camera::clientToPicturePoint(int x, int y) const {
    return clientToPicture(x, y, layout_, pictureSize());
}

}  // namespace zel::control
