// The raw camera's picture layout in the preview area and the picture point under a click.
#include <gtest/gtest.h>

#include "control/CXQ_Camera.h"
#include "control/CameraLayout.h"
#include "platform/sys/Clock.h"

namespace {

using namespace zel::control;

struct FitCase {
    int clientWidth, clientHeight;
    PictureLayout expected;
};

TEST(CameraLayoutTest, FitsTheUprightPictureIntoThePreview) {
    // A 2048 x 1536 frame turned by flip mode 5 is displayed 1536 x 2048.
    const PictureSize picture = displayedPictureSize(2048, 1536, 5);
    ASSERT_EQ(picture, (PictureSize{1536, 2048}));
    const FitCase cases[] = {
        {1000, 700, {525, 700, -237, 0}},        // taller picture: height limits, centred across
        {1023, 768, {576, 768, -222, 0}},        // the width is rounded down to 1020 first
        {768, 1024, {768, 1024, 0, 0}},          // the picture's own ratio: no scroll
        {600, 1200, {600, 800, 0, -200}},        // narrower preview: width limits, centred down
        {2000, 3000, {1536, 2048, -232, -476}},  // never enlarged beyond the picture
    };
    for (const FitCase &c : cases)
        EXPECT_EQ(fitPicture(c.clientWidth, c.clientHeight, picture), c.expected)
            << c.clientWidth << " x " << c.clientHeight;
}

TEST(CameraLayoutTest, OnlyFlipModesFourAndFiveTurnThePicture) {
    EXPECT_EQ(displayedPictureSize(2048, 1536, 4), (PictureSize{1536, 2048}));
    for (int flip : {0, 1, 2, 3}) EXPECT_EQ(displayedPictureSize(2048, 1536, flip), (PictureSize{2048, 1536}));
}

TEST(CameraLayoutTest, AClientPointMapsToThePicturePixelUnderIt) {
    const PictureSize picture{1536, 2048};
    const PictureLayout layout = fitPicture(1000, 700, picture);  // 525 x 700 at x 237
    EXPECT_EQ(clientToPicture(237, 0, layout, picture), (PicturePoint{0, 0}));
    EXPECT_EQ(clientToPicture(237 + 525, 700, layout, picture), (PicturePoint{1536, 2048}));
    // Left of the picture the point is negative; the quotient truncates toward zero.
    EXPECT_EQ(clientToPicture(0, 350, layout, picture), (PicturePoint{-693, 1024}));
    EXPECT_EQ(clientToPicture(500, 100, layout, picture), (PicturePoint{769, 292}));
}

TEST(CameraLayoutTest, TheTriggerPrefixCarriesTheLocalTime) {
    zel::LocalTime t;
    t.year = 2012, t.month = 3, t.day = 10, t.hour = 8, t.minute = 5, t.second = 9;
    EXPECT_EQ(triggerPrefix(t), "D:\\Photos\\WCF_20120310080509");
}

}  // namespace
