// The capture commands' rules: stamps and paths, the interval, the grab export of each
// choice, the paper presets, the format list, the lock caption, the enabling of each mode
// and the window's size floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>

#include "desk/CaptureCommands.h"
#include "desk/DeskIds.h"
#include "desk/EnablingTable.h"
#include "desk/MinimumSize.h"

namespace zel::desk {
namespace {

TEST(CaptureCommands, StampIsDayHourMinuteSecondWithoutMonthOrYear) {
    LocalTime t{2026, 5, 3, 8, 5, 9, 0, 0};
    // Only day, hour, minute and second are kept, two digits each: 3, 8, 5, 9 become "03080509",
    // so the same stamp comes back in any other month or year.
    EXPECT_EQ(captureStamp(t), "03080509");
    LocalTime later = t;
    later.month = 9;
    later.year = 2027;
    EXPECT_EQ(captureStamp(later), "03080509");
    EXPECT_EQ(captureStamp({2026, 12, 31, 23, 59, 58, 999, 4}), "31235958");
}

TEST(CaptureCommands, PathsJoinTheFolderAndTheStampDirectly) {
    // The folder is prefixed exactly as given, with no separator added or doubled, and the format
    // choice picks the extension.
    EXPECT_EQ(picturePath("Photos\\", "03080509", kFormatChoiceJpeg), "Photos\\03080509.jpg");
    EXPECT_EQ(picturePath("D:\\\\scan\\\\", "03080509", kFormatChoiceBmp), "D:\\\\scan\\\\03080509.bmp");
    EXPECT_EQ(pictureFileName("03080509", kFormatChoiceBmp), "03080509.bmp");
    EXPECT_EQ(videoPath("03080509"), "Video\\03080509.avi");
}

TEST(CaptureCommands, IntervalIsTheLeadingDecimalInteger) {
    // Leading blanks and a sign are accepted, reading stops at the first non-digit, no digits
    // gives 0, and overflow clamps: "  12 s" gives 12 and "99999999999" gives INT_MAX.
    const std::pair<const char *, int> cases[] = {
        {"5", 5},   {"3abc", 3}, {"", 0},
        {"abc", 0}, {"0", 0},    {"  12 s", 12},
        {"-4", -4}, {"+7", 7},   {"99999999999", INT_MAX},
    };
    for (const auto &[text, value] : cases) EXPECT_EQ(parseInterval(text), value) << text;
}

// Whole frame drops the select step; JPEG is exported from RGB and BMP from raw data.
TEST(CaptureCommands, GrabExportByFormatAndWholeFrame) {
    EXPECT_EQ(grabExportFor(kFormatChoiceJpeg, false), GrabExport::RgbBySelectToJpeg);
    EXPECT_EQ(grabExportFor(kFormatChoiceJpeg, true), GrabExport::RgbToJpeg);
    EXPECT_EQ(grabExportFor(kFormatChoiceBmp, false), GrabExport::RawBySelectToBmp);
    EXPECT_EQ(grabExportFor(kFormatChoiceBmp, true), GrabExport::RawToBmp);
}

TEST(CaptureCommands, PaperPresetsOnTheSortedIndices) {
    struct Case {
        int index;
        bool setsArea;
        int area[4];
        bool lock, whole;
    } cases[] = {
        {0, true, {20, 30, 1480, 1970}, true, false},
        {1, true, {110, 110, 1360, 1760}, true, false},
        {2, false, {0, 0, 0, 0}, false, false},
        {3, true, {0, 0, 1500, 2000}, true, true},
    };
    for (const Case &c : cases) {
        const auto p = paperPreset(c.index);
        ASSERT_TRUE(p) << c.index;
        EXPECT_EQ(p->setsArea, c.setsArea) << c.index;
        if (c.setsArea) {
            EXPECT_EQ((std::array{p->left, p->top, p->width, p->height}), std::to_array(c.area)) << c.index;
        }
        EXPECT_EQ(p->lock, c.lock) << c.index;
        EXPECT_EQ(p->wholeFrame, c.whole) << c.index;
    }
    // Only indices 0 to 3 have presets; anything outside gives no value rather than a default.
    EXPECT_FALSE(paperPreset(-1));
    EXPECT_FALSE(paperPreset(4));
}

TEST(CaptureCommands, FormatListIndicesAndOthersIgnored) {
    // Index 0 means JPEG and 1 means BMP; any other index returns the current choice unchanged.
    EXPECT_EQ(formatChoiceFor(0, kFormatChoiceBmp), kFormatChoiceJpeg);
    EXPECT_EQ(formatChoiceFor(1, kFormatChoiceJpeg), kFormatChoiceBmp);
    EXPECT_EQ(formatChoiceFor(-1, kFormatChoiceBmp), kFormatChoiceBmp);
    EXPECT_EQ(formatChoiceFor(2, kFormatChoiceJpeg), kFormatChoiceJpeg);
}

TEST(CaptureCommands, LockButtonTogglesByCaption) {
    // Only the two exact captions toggle, each into the other; any other caption such as "锁定" gets
    // no action and keeps its text.
    const LockToggle lock = lockToggle("锁定选择框");
    EXPECT_EQ(lock.action, LockAction::Lock);
    EXPECT_EQ(lock.newCaption, "解锁选定区域");
    const LockToggle unlock = lockToggle("解锁选定区域");
    EXPECT_EQ(unlock.action, LockAction::Unlock);
    EXPECT_EQ(unlock.newCaption, "锁定选择框");
    const LockToggle other = lockToggle("锁定");
    EXPECT_EQ(other.action, LockAction::None);
    EXPECT_EQ(other.newCaption, "锁定");
}

// The state of id after the change, or -1 when the change leaves it alone.
int stateIn(const std::vector<std::pair<int, bool>> &changes, int id) {
    const auto it = std::find_if(changes.begin(), changes.end(), [&](const auto &c) { return c.first == id; });
    // The first matching entry wins, and its bool becomes 0 or 1, so -1 stays distinct for an id
    // the change never names.
    return it == changes.end() ? -1 : it->second;
}

TEST(EnablingTable, EachModeSetsItsColumn) {
    using namespace ids;
    // id: previewing, stopped, viewing (-1 = unchanged)
    const int rows[][4] = {
        {previewButton, 0, 1, 1},      {captureButton, 1, 0, 0},  {lockButton, 1, 0, 0},
        {zoomInButton, 0, -1, 1},      {zoomOutButton, 0, -1, 1}, {actualSizeButton, 0, -1, 1},
        {startPreview, 0, 1, 1},       {stopPreview, 1, 0, 0},    {captureOne, 1, 0, 0},
        {startTimed, 1, 0, 0},         {stopTimed, 1, 0, 0},      {lockBox, 1, 0, 0},
        {unlockBox, 1, 0, 0},          {rotateRight, 1, 0, 0},    {rotateLeft, 1, 0, 0},
        {videoSettings, 1, 0, 0},      {zoomInPicture, 0, -1, 1}, {zoomOutPicture, 0, -1, 1},
        {actualSizePicture, 0, -1, 1}, {startRecording, 1, 0, 0}, {stopRecording, 1, 0, 0},
        {closeButton, -1, -1, -1},     {paperList, -1, -1, -1},   {formatList, -1, -1, -1},
        {intervalEdit, -1, -1, -1},    {exitProgram, -1, -1, -1}, {about, -1, -1, -1},
        {userManual, -1, -1, -1},      {savePath, -1, -1, -1},
    };
    // Each row is an id followed by its expected state in Previewing, Stopped and Viewing; zoom
    // controls are left alone when stopped but enabled when viewing, and the close button, lists,
    // interval edit and menu items appear in no mode's changes.
    const WindowMode modes[] = {WindowMode::Previewing, WindowMode::Stopped, WindowMode::Viewing};
    for (const auto &row : rows)
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ(stateIn(enablingFor(modes[m]), row[0]), row[m + 1]) << row[0] << " mode " << m;
}

TEST(EnablingTable, StartupChangesOnlyWhatDiffersFromTheResource) {
    // Only ids whose start state differs from the resource are listed: preview and zoom turned
    // off, recording turned on, and the capture button absent because it already starts enabled.
    const auto changes = startupEnabling();
    for (int id : {ids::previewButton, ids::zoomInButton, ids::zoomOutButton, ids::actualSizeButton, ids::startPreview,
                   ids::zoomInPicture, ids::zoomOutPicture, ids::actualSizePicture})
        EXPECT_EQ(stateIn(changes, id), 0) << id;
    EXPECT_EQ(stateIn(changes, ids::startRecording), 1);
    EXPECT_EQ(stateIn(changes, ids::captureButton), -1);
}

TEST(MinimumSize, SmallWindowsGrowToTheFloorCentredOnTheScreen) {
    const QSize screen(1280, 800), floor(800, 600);
    // A window at or above the floor in both sides gives no placement.
    EXPECT_FALSE(minimumPlacement({800, 600}, screen, floor));
    EXPECT_FALSE(minimumPlacement({1024, 700}, screen, floor));
    // A side that is too small is raised to the floor, while the position comes from the floor's
    // size, not the grown size: (1280 - 800) / 2 = 240 and (800 - 600) / 2 = 100, so 700 x 650
    // becomes 800 x 650 at (240, 100), not at y 75.
    EXPECT_EQ(minimumPlacement({700, 650}, screen, floor), QRect(240, 100, 800, 650));
    EXPECT_EQ(minimumPlacement({900, 500}, screen, floor), QRect(240, 100, 900, 600));
    EXPECT_EQ(minimumPlacement({100, 100}, screen, floor), QRect(240, 100, 800, 600));
}

}  // namespace
}  // namespace zel::desk
