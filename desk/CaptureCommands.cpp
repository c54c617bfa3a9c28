/*
 * Turns capture command inputs into plain results, with no shared state. A time stamp becomes
 * picture and video paths, interval text becomes an int, and format and whole-frame choice pick a
 * grab export. List indices pick paper presets and formats, and the lock caption chooses the next
 * action and caption.
 */
#include "desk/CaptureCommands.h"

#include <cctype>
#include <climits>
#include <cstdio>

namespace zel::desk {

std::string captureStamp(const LocalTime &time) {
    // Each field prints at least two digits. The 48 bytes leave room if a field is wider, and
    // snprintf truncates rather than overrunning.
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d", time.day, time.hour, time.minute, time.second);
    return stamp;
}

std::string pictureFileName(const std::string &stamp, int formatChoice) {
    return stamp + (formatChoice == kFormatChoiceBmp ? ".bmp" : ".jpg");
}

std::string picturePath(const std::string &saveFolder, const std::string &stamp, int formatChoice) {
    return saveFolder + pictureFileName(stamp, formatChoice);
}

std::string videoPath(const std::string &stamp) { return videoFolder + stamp + ".avi"; }

int parseInterval(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // Only one sign is taken: for "--5" the second '-' is not a digit, so the loop never runs and
    // 0 is returned.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so "99999999999" stops once the value reaches 9999999999 and
        // returns INT_MAX. "-2147483648" reaches 2147483648 > INT_MAX and returns INT_MIN.
        if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
    }
    return int(negative ? -value : value);
}

GrabExport grabExportFor(int formatChoice, bool wholeFrame) {
    // Any choice other than BMP takes a JPEG export.
    if (formatChoice == kFormatChoiceBmp) return wholeFrame ? GrabExport::RawToBmp : GrabExport::RawBySelectToBmp;
    return wholeFrame ? GrabExport::RgbToJpeg : GrabExport::RgbBySelectToJpeg;
}

std::optional<PaperPreset> paperPreset(int index) {
    switch (index) {
    case 0: return PaperPreset{true, a4Area[0], a4Area[1], a4Area[2], a4Area[3], true, false};
    case 1: return PaperPreset{true, 110, 110, 1360, 1760, true, false};
    case 2: return PaperPreset{false, 0, 0, 0, 0, false, false};
    case 3: return PaperPreset{true, 0, 0, 1500, 2000, true, true};
    default: return std::nullopt;
    }
}

int formatChoiceFor(int index, int current) {
    // For example, index -1 or 2 returns current unchanged.
    return index == 0 ? kFormatChoiceJpeg : index == 1 ? kFormatChoiceBmp : current;
}

LockToggle lockToggle(const std::string &caption) {
    // A caption matching neither keeps its text and has no action.
    if (caption == lockCaption) return {LockAction::Lock, unlockCaption};
    if (caption == unlockCaption) return {LockAction::Unlock, lockCaption};
    return {LockAction::None, caption};
}

}  // namespace zel::desk
