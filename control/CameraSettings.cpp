/*
 * Maps settings-dialog control ids to the session's values: settingsSlider looks an id up in the
 * slider table, sliderValue and applySlider read and write the matching field, applyList handles
 * the two drop lists, and applyWhiteBalance unpacks an automatic white-balance result into the
 * capture record.
 */
#include "control/CameraSettings.h"

namespace zel::control {

const SettingsSlider *settingsSlider(int id) {
    for (const SettingsSlider &s : kSettingsSliders)
        if (s.id == id) return &s;
    return nullptr;
}

int CameraSettings::sliderValue(int id) const {
    switch (id) {
    case 209: return contrast;
    case 249: return capInfo.exposure;
    case 250: return capInfo.gainRed;
    case 251: return capInfo.gainGreen;
    case 252: return capInfo.gainBlue;
    case 253: return capInfo.columnOffset;
    case 254: return capInfo.rowOffset;
    default: return 0;
    }
}

int CameraSettings::applySlider(int id, int position) {
    switch (id) {
    case 209: contrast = position; return 1;
    case 249: capInfo.exposure = position; return 2;
    case 250: capInfo.gainRed = uint8_t(position); return 3;
    case 251: capInfo.gainGreen = uint8_t(position); return 4;
    case 252: capInfo.gainBlue = uint8_t(position); return 5;
    case 253: capInfo.columnOffset = position; return 6;
    case 254: capInfo.rowOffset = position; return 7;
    default: return kNoParameter;
    }
}

bool CameraSettings::applyList(int id, int selection) {
    // An image type change is kept but still returns false, because only a colour mode change
    // needs a camera call.
    if (id == kImageTypeList) imageType = selection;
    else if (id == kColourModeList) {
        colourMode = selection;
        return true;
    }
    return false;
}

void CameraSettings::applyWhiteBalance(uint32_t packed, int exposureStep) {
    // For example, packed 0x241F20 gives red 0x20, green 0x1F and blue 0x24; bits above 23 are
    // ignored.
    capInfo.gainRed = uint8_t(packed & 0xFF);
    capInfo.gainGreen = uint8_t(packed >> 8 & 0xFF);
    capInfo.gainBlue = uint8_t(packed >> 16 & 0xFF);
    capInfo.exposure = exposureStep;
}

}  // namespace zel::control
