// The self-adaptation state table: what each event makes the capture dialog do, in order.
#include <gtest/gtest.h>

#include "control/SelfAdaptation.h"

namespace {

using zel::control::SelfAdaptation;
using A = SelfAdaptation::Action;
using Actions = SelfAdaptation::Actions;

// The actions that end an adaptation, in order. Capture is re-enabled just before the controls
// update.
const Actions kCompletion = {A::ResetBrightnessTable, A::ShowCompleted, A::WaitOneSecond,
                             A::CloseStatus,          A::EnableCapture, A::UpdateControls};
// An exposure result outside any adaptation only updates the controls.
const Actions kQuietExposure = {A::UpdateControls};
// After white balance, the dialog sends the record, starts exposure, re-arms the camera button and
// updates the controls.
const Actions kAfterWhiteBalance = {A::SendRecord, A::StartExposure, A::RearmCameraButton, A::UpdateControls};

// A configured session needs no adaptation: exposure and capture start together.
TEST(SelfAdaptation, AConfiguredSessionStartsExposureAndCaptureAtOnce) {
    SelfAdaptation s;
    EXPECT_EQ(s.sessionStart(true), (Actions{A::StartExposure, A::EnableCapture}));
    EXPECT_FALSE(s.adapting());
    EXPECT_EQ(s.exposureDone(), kQuietExposure);
}

// Without a configuration, sessionStart does nothing yet, but marks the adaptation. firstStart
// then asks for paper and starts exposure, and that exposure's result completes the adaptation.
TEST(SelfAdaptation, TheFirstStartAdaptsTheExposureAndEndsWithTheCompletion) {
    SelfAdaptation s;
    EXPECT_EQ(s.sessionStart(false), Actions{});
    EXPECT_TRUE(s.adapting());
    EXPECT_FALSE(s.aeFinished());
    EXPECT_EQ(s.firstStart(),
              (Actions{A::AskForWhitePaper, A::RestartStatus, A::StartExposure, A::ResetBrightnessTable}));
    EXPECT_EQ(s.exposureDone(), kCompletion);
    EXPECT_FALSE(s.adapting());
    EXPECT_EQ(s.exposureDone(), kQuietExposure);
}

// selfAdapt disables capture and begins with white balance. Exposure starts only from the white
// balance result, and its own result completes the adaptation.
TEST(SelfAdaptation, SelfAdaptBalancesThenExposesThenCompletes) {
    SelfAdaptation s;
    s.sessionStart(true);
    EXPECT_EQ(s.selfAdapt(), (Actions{A::AskForWhitePaper, A::DisableCapture, A::RestartStatus, A::ResetBrightnessTable,
                                      A::StartWhiteBalance}));
    EXPECT_TRUE(s.awbPending());
    EXPECT_EQ(s.whiteBalanceDone(), kAfterWhiteBalance);
    EXPECT_TRUE(s.adapting());
    EXPECT_EQ(s.exposureDone(), kCompletion);
    EXPECT_FALSE(s.adapting());
}

// White balance on its own leaves no adaptation pending, so the exposure after it ends quietly.
TEST(SelfAdaptation, WhiteBalanceAloneShowsNothing) {
    SelfAdaptation s;
    s.sessionStart(true);
    EXPECT_EQ(s.whiteBalance(), Actions{A::StartWhiteBalance});
    EXPECT_FALSE(s.adapting());
    EXPECT_EQ(s.whiteBalanceDone(), kAfterWhiteBalance);
    EXPECT_EQ(s.exposureDone(), kQuietExposure);
}

TEST(SelfAdaptation, ContinuousExposureRestartsAfterEveryResult) {
    SelfAdaptation s;
    s.sessionStart(true);
    EXPECT_EQ(s.setContinuousExposure(true), Actions{A::StartExposure});
    EXPECT_EQ(s.exposureDone(), (Actions{A::StartExposure, A::UpdateControls}));
    // During an adaptation the completion comes first, then the restart.
    s.selfAdapt();
    s.whiteBalanceDone();
    Actions expected = kCompletion;
    // Inserting at end() - 1 puts StartExposure after EnableCapture and before UpdateControls,
    // making seven actions.
    expected.insert(expected.end() - 1, A::StartExposure);
    EXPECT_EQ(s.exposureDone(), expected);
    EXPECT_EQ(s.setContinuousExposure(false), Actions{});
    EXPECT_EQ(s.exposureDone(), kQuietExposure);
}

TEST(SelfAdaptation, AnExposureResultWhileTheWhiteBalanceRunsDoesNotEndTheAdaptation) {
    SelfAdaptation s;
    s.sessionStart(true);
    s.setContinuousExposure(true);
    s.selfAdapt();
    // While white balance is pending, an exposure result only restarts exposure and updates the
    // controls. The adaptation stays pending.
    EXPECT_EQ(s.exposureDone(), (Actions{A::StartExposure, A::UpdateControls}));
    EXPECT_TRUE(s.adapting());
    s.whiteBalanceDone();
    EXPECT_EQ(s.exposureDone().front(), A::ResetBrightnessTable);
    EXPECT_FALSE(s.adapting());
}

TEST(SelfAdaptation, WhiteBalanceDuringAnAdaptationKeepsItGoingToItsCompletion) {
    for (bool firstStart : {true, false}) {
        SelfAdaptation s;
        s.sessionStart(!firstStart);
        if (firstStart) s.firstStart();
        else s.selfAdapt();
        EXPECT_EQ(s.whiteBalance(), Actions{A::StartWhiteBalance});
        EXPECT_TRUE(s.adapting());
        // The exposure result that arrives while white balance runs does not complete the
        // adaptation. The result after white balance does.
        EXPECT_EQ(s.exposureDone(), kQuietExposure) << firstStart;  // the first start's exposure
        s.whiteBalanceDone();
        EXPECT_EQ(s.exposureDone(), kCompletion) << firstStart;
    }
}

TEST(SelfAdaptation, ANewSessionStartsIdle) {
    SelfAdaptation s;
    s.sessionStart(true);
    s.setContinuousExposure(true);
    s.selfAdapt();
    // A second sessionStart drops the pending adaptation, continuous exposure and the running
    // white balance.
    s.sessionStart(true);
    EXPECT_FALSE(s.adapting());
    EXPECT_FALSE(s.continuousExposure());
    EXPECT_FALSE(s.whiteBalanceRunning());
}

}  // namespace
