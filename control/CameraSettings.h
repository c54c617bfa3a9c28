#pragma once
// The camera values of a raw-camera session that the settings dialog (dialog 212 "采集设置")
// shows and changes: contrast, the capture record's exposure, gains and offsets, the image
// type and the colour mode. The capture dialog keeps one; the settings dialog reports every
// change to it as a window message, and these rules turn the message into the value kept
// and the camera parameter to send.
#include <cstdint>

#include "XQCamAPI.h"

namespace zel::control {

// Sent synchronously by the settings dialog to the capture dialog.
inline constexpr unsigned kSliderMovedMessage = 0x0400 + 101;  // wParam: slider id; lParam: position
inline constexpr unsigned kListChangedMessage = 0x0400 + 102;  // wParam: list id; lParam: selection

// The drop lists of the settings dialog.
inline constexpr int kImageTypeList = 213;   // "JPG"
inline constexpr int kColourModeList = 214;  // "RGB", "Sharp", "BW24", "Gray", "Bayer"

// A slider of the settings dialog, its label, range and the disabled edit that shows it.
struct SettingsSlider {
    int id;
    int editId;
    const char *label;
    int minimum, maximum;
};
inline constexpr SettingsSlider kSettingsSliders[] = {
    {209, 210, "对比度:", 1, 32},   {249, 256, "曝  光:", 1, 49}, {250, 257, "红增益:", 1, 63},
    {251, 258, "绿增益:", 1, 63},   {252, 259, "蓝增益:", 1, 63}, {253, 260, "垂直偏移:", 0, 50},
    {254, 261, "水平偏移:", 0, 50},
};

// The slider of that id, or null.
const SettingsSlider *settingsSlider(int id);

struct CameraSettings {
    // No camera parameter goes with a change.
    static constexpr int kNoParameter = -1;

    CapInfo capInfo{};  // the camera's record as the session changed it
    int contrast = 0;
    int imageType = 0;   // 0 JPEG, 1 BMP
    int colourMode = 0;  // colour mode of the live picture

    // What the slider of that id shows; 0 for an unknown id.
    int sliderValue(int id) const;
    // A moved slider: keeps the position and returns the camera parameter kind to send with
    // it (1 contrast, 2 exposure, 3..5 the red, green, blue gain, 6, 7 the column, row
    // offset), kNoParameter for an unknown id. Gains keep their low byte.
    int applySlider(int id, int position);
    // A changed list: true when the colour mode changed and the camera must be told.
    bool applyList(int id, int selection);
    // An automatic white balance result: gains in bits 0-7 (red), 8-15 (green), 16-23
    // (blue) of packed, and the exposure step reached.
    void applyWhiteBalance(uint32_t packed, int exposureStep);
};

}  // namespace zel::control
