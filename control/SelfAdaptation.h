#pragma once
// The self-adaptation state of a raw-camera session and what the capture dialog does at each
// of its events: the session start, the first-start adaptation (exposure on white paper),
// "自适应" (white balance, then exposure), "白平衡" (the same without the completion
// status) and the camera's exposure and white-balance results. Each event returns the
// dialog's actions in order; the dialog only carries them out.
//
//   trigger                          camera runs        completion status
//   first start without a config     AE                 yes, capture enabled afterwards
//   "自适应"                          AWB, then AE       yes, capture enabled afterwards
//   "白平衡"                          AWB, then AE       no
//   start with a configuration       AE                 no (capture enabled at start)
//   continuous AE on                 AE after every AE  only while an adaptation runs
#include <vector>

namespace zel::control {

class SelfAdaptation {
public:
    enum class Action {
        AskForWhitePaper,      // "系统将进行自适应，请放入一张清洁的白纸并点击“确定”"
        DisableCapture,        // button 236
        RestartStatus,         // a new status window: "系统正在进行自适应，请稍候……"
        ResetBrightnessTable,  // re-measure the shading on the white sheet
        StartWhiteBalance,
        StartExposure,
        SendRecord,         // send the capture record (after the dialog stored a result)
        RearmCameraButton,  // with a fresh name prefix, armed or not as it was
        ShowCompleted,      // status "系统自适应完成，您可以进行图像采集。"
        WaitOneSecond,
        CloseStatus,
        EnableCapture,
        UpdateControls,  // show the values in the settings window
    };
    using Actions = std::vector<Action>;

    // The start of a session: with a configuration file exposure starts and capture is
    // enabled; without one capture waits for firstStart's adaptation.
    Actions sessionStart(bool configured);
    Actions firstStart();
    Actions selfAdapt();     // "自适应"
    Actions whiteBalance();  // "白平衡"
    Actions setContinuousExposure(bool on);
    Actions whiteBalanceDone();
    Actions exposureDone();

    // An adaptation is under way: capture is disabled and the status window shows it.
    bool adapting() const { return !aeFinished_ || awbPending_; }
    bool aeFinished() const { return aeFinished_; }
    bool awbPending() const { return awbPending_; }
    bool whiteBalanceRunning() const { return whiteBalanceRunning_; }
    bool continuousExposure() const { return continuous_; }

private:
    bool aeFinished_ = true;
    bool awbPending_ = false;
    bool continuous_ = false;
    // A white balance was started and has not reported: an exposure result meanwhile (of a
    // continuous or first-start exposure) does not end an adaptation that waits for it.
    bool whiteBalanceRunning_ = false;
};

}  // namespace zel::control
