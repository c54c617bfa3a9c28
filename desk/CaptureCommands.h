#pragma once
// The rules of the capture commands as plain functions: the time stamp of a stored picture
// and the paths built from it, the interval of timed capture, which grab export a picture
// takes, the paper presets, the picture format and the lock button's caption toggle.
#include <optional>
#include <string>
#include <string_view>

#include "platform/sys/Clock.h"

namespace zel::desk {

// Format choices of the picture format list.
enum FormatChoice { kFormatChoiceJpeg = 0, kFormatChoiceBmp = 1 };

// "%02d%02d%02d%02d" of day of month, hour, minute and second: 03080509 for the 3rd at
// 08:05:09. No month or year, so a later month's picture at the same moment overwrites.
std::string captureStamp(const LocalTime &time);
// The stamp with ".jpg" or ".bmp": the file name and the list caption of a picture.
std::string pictureFileName(const std::string &stamp, int formatChoice);
// The save folder followed directly by the file name (the folder ends in a separator).
std::string picturePath(const std::string &saveFolder, const std::string &stamp, int formatChoice);
// "Video\" + stamp + ".avi": where a recording goes.
std::string videoPath(const std::string &stamp);
inline constexpr char videoFolder[] = "Video\\";

// The leading decimal integer of the interval box ("3abc" gives 3; no digits give 0),
// after optional blanks and a sign; clamped to the int range.
int parseInterval(std::string_view text);

// The four grab exports, by format and whole-frame choice.
enum class GrabExport { RgbBySelectToJpeg, RgbToJpeg, RawBySelectToBmp, RawToBmp };
GrabExport grabExportFor(int formatChoice, bool wholeFrame);

// A paper preset of the sorted list 215: 0 "A4", 1 "B5", 2 "自定义", 3 "最大".
struct PaperPreset {
    bool setsArea;                 // false: the area stays as it is
    int left, top, width, height;  // camera-frame pixels
    bool lock;                     // lock (true) or unlock (false) the box afterwards
    bool wholeFrame;               // grabs take the whole frame
};
std::optional<PaperPreset> paperPreset(int index);
// The A4 area, also placed (unlocked) at start-up.
inline constexpr int a4Area[4] = {20, 30, 1480, 1970};

// The format choice for an index of list 216; other indices keep the current one.
int formatChoiceFor(int index, int current);

// The lock button: its caption says what a press does.
inline constexpr char lockCaption[] = "锁定选择框";
inline constexpr char unlockCaption[] = "解锁选定区域";
enum class LockAction { None, Lock, Unlock };
struct LockToggle {
    LockAction action;
    std::string newCaption;  // the caption after the press (unchanged for None)
};
LockToggle lockToggle(const std::string &caption);

}  // namespace zel::desk
