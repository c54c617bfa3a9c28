/*
 * Turns each dialog event into an ordered list of actions while keeping three flags. aeFinished_
 * and awbPending_ together say whether an adaptation is under way. whiteBalanceRunning_ keeps an
 * exposure result from ending an adaptation whose white balance has not yet reported. sessionStart
 * resets every flag, continuous exposure included.
 */
#include "control/SelfAdaptation.h"

namespace zel::control {

using Action = SelfAdaptation::Action;

SelfAdaptation::Actions SelfAdaptation::sessionStart(bool configured) {
    *this = SelfAdaptation();
    if (configured) return {Action::StartExposure, Action::EnableCapture};
    // Without a configuration the session counts as adapting until an exposure result arrives, so
    // capture stays disabled until firstStart's exposure finishes.
    aeFinished_ = false;
    return {};
}

SelfAdaptation::Actions SelfAdaptation::firstStart() {
    return {Action::AskForWhitePaper, Action::RestartStatus, Action::StartExposure, Action::ResetBrightnessTable};
}

SelfAdaptation::Actions SelfAdaptation::selfAdapt() {
    awbPending_ = true;
    whiteBalanceRunning_ = true;
    return {Action::AskForWhitePaper, Action::DisableCapture, Action::RestartStatus, Action::ResetBrightnessTable,
            Action::StartWhiteBalance};
}

SelfAdaptation::Actions SelfAdaptation::whiteBalance() {
    // A white balance on its own ends quietly; one asked for while an adaptation runs only
    // restarts the adaptation's white balance, so that the adaptation still completes and
    // capture is enabled again.
    if (!adapting()) {
        aeFinished_ = true;
        awbPending_ = false;
    }
    whiteBalanceRunning_ = true;
    return {Action::StartWhiteBalance};
}

SelfAdaptation::Actions SelfAdaptation::setContinuousExposure(bool on) {
    continuous_ = on;
    if (on) return {Action::StartExposure};
    return {};
}

SelfAdaptation::Actions SelfAdaptation::whiteBalanceDone() {
    whiteBalanceRunning_ = false;
    return {Action::SendRecord, Action::StartExposure, Action::RearmCameraButton, Action::UpdateControls};
}

SelfAdaptation::Actions SelfAdaptation::exposureDone() {
    Actions actions;
    // Completion is announced only by an exposure that ends an adaptation. For example, after
    // selfAdapt, whiteBalanceDone clears whiteBalanceRunning_ and starts an exposure, and that
    // exposure's result then takes this branch.
    if (adapting() && !whiteBalanceRunning_)
        actions = {Action::ResetBrightnessTable, Action::ShowCompleted, Action::WaitOneSecond, Action::CloseStatus,
                   Action::EnableCapture};
    if (continuous_) actions.push_back(Action::StartExposure);
    if (!whiteBalanceRunning_) {
        aeFinished_ = true;
        awbPending_ = false;
    }
    actions.push_back(Action::UpdateControls);
    return actions;
}

}  // namespace zel::control
