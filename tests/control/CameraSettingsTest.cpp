// The settings window's rules: which value each slider shows, what a moved slider or a
// changed list keeps and which camera parameter it sends, and a white-balance result.
#include <gtest/gtest.h>

#include "control/CameraSettings.h"

namespace {

using zel::control::CameraSettings;

// Each case holds a slider id, the position it is moved to, and the camera parameter kind that
// applySlider is expected to return.
struct SliderCase {
    int id;
    int position;
    int kind;  // camera parameter sent
};

TEST(CameraSettings, EachSliderKeepsItsValueAndSendsItsParameter) {
    for (const SliderCase c :
         {SliderCase{209, 32, 1}, {249, 14, 2}, {250, 33, 3}, {251, 40, 4}, {252, 48, 5}, {253, 12, 6}, {254, 50, 7}}) {
        // A fresh CameraSettings for each case keeps every other slider at its default value of 0.
        CameraSettings s;
        EXPECT_EQ(s.applySlider(c.id, c.position), c.kind) << c.id;
        EXPECT_EQ(s.sliderValue(c.id), c.position) << c.id;
        // The others keep theirs.
        for (const auto &other : zel::control::kSettingsSliders)
            if (other.id != c.id) {
                EXPECT_EQ(s.sliderValue(other.id), 0) << c.id << " moved " << other.id;
            }
    }
}

TEST(CameraSettings, UnknownSlidersChangeNothing) {
    CameraSettings s;
    s.contrast = 16;
    // Ids 255 and 210 are not slider ids. They return kNoParameter and leave contrast at 16.
    EXPECT_EQ(s.applySlider(255, 9), CameraSettings::kNoParameter);
    EXPECT_EQ(s.applySlider(210, 9), CameraSettings::kNoParameter);
    EXPECT_EQ(s.contrast, 16);
    EXPECT_EQ(s.sliderValue(255), 0);
    EXPECT_EQ(zel::control::settingsSlider(255), nullptr);
}

TEST(CameraSettings, SlidersHaveTheirRangesAndEdits) {
    const auto *exposure = zel::control::settingsSlider(249);
    ASSERT_NE(exposure, nullptr);
    EXPECT_EQ(exposure->editId, 256);
    EXPECT_EQ(exposure->minimum, 1);
    EXPECT_EQ(exposure->maximum, 49);
    EXPECT_EQ(zel::control::settingsSlider(209)->maximum, 32);
    EXPECT_EQ(zel::control::settingsSlider(254)->minimum, 0);
}

TEST(CameraSettings, GainsKeepTheirLowByte) {
    CameraSettings s;
    // 300 is 0x12C, and only its low byte 0x2C, which is 44, is kept in gainRed.
    s.applySlider(250, 300);
    EXPECT_EQ(s.capInfo.gainRed, 44);
}

TEST(CameraSettings, OnlyTheColourModeListConcernsTheCamera) {
    CameraSettings s;
    // applyList returns true only for list 214, the colour mode. Lists 213 and 212 return false,
    // and list 212 changes neither imageType nor colourMode.
    EXPECT_FALSE(s.applyList(213, 1));
    EXPECT_EQ(s.imageType, 1);
    EXPECT_TRUE(s.applyList(214, 3));
    EXPECT_EQ(s.colourMode, 3);
    EXPECT_FALSE(s.applyList(212, 2));
    EXPECT_EQ(s.imageType, 1);
    EXPECT_EQ(s.colourMode, 3);
}

TEST(CameraSettings, AWhiteBalanceResultSetsTheThreeGainsAndTheExposure) {
    CameraSettings s;
    // The packed word holds red in the low byte, green in the next byte and blue in the third. The
    // top byte 0x7F is not checked by any expectation, and the exposure is passed as a separate
    // argument.
    s.applyWhiteBalance(32u | 40u << 8 | 48u << 16 | 0x7Fu << 24, 17);
    EXPECT_EQ(s.capInfo.gainRed, 32);
    EXPECT_EQ(s.capInfo.gainGreen, 40);
    EXPECT_EQ(s.capInfo.gainBlue, 48);
    EXPECT_EQ(s.capInfo.exposure, 17);
}

}  // namespace
