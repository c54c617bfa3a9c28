#pragma once
// The window of one capture session (dialog 201 "电子档案采集"): built by CCaptureDialog for
// each DoModal call, started up, run modally and torn down. Every control carries its id.
#include <QPointer>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "XQCamAPI.h"
#include "control/CXQ_Camera.h"
#include "control/CSettingsDialog.h"
#include "control/CameraSettings.h"
#include "control/SelfAdaptation.h"
#include "desk/common/CResizableDialog.h"

class QComboBox;
class QPushButton;

namespace zel::desk {
class CCaptureAdapter;
class CProgressDialog;
class CThumbListCtrl;
}  // namespace zel::desk

namespace zel::control {

class CSnapStatic;
class SaveFileEvents;

// A page rectangle of the raw camera: passed unchanged to XQ_SetPageRect.
struct PaperPreset {
    const char *name;
    int x1, y1, x2, y2;
};
inline constexpr PaperPreset kPaperPresets[] = {{"A4", 50, 50, 1500, 2000}, {"B5", 150, 150, 1400, 1800}};

// The controls' layout table: the list column grows in height, the preview in both
// directions, the right-hand column moves with the right edge.
const std::vector<desk::LayoutEntry> &captureDialogLayout();

// The width and height of a frame size entry of the resolution list ("2048 * 1536").
bool parseResolution(const std::string &entry, int &width, int &height);

class CCaptureDialogWindow : public desk::CResizableDialog {
    Q_OBJECT
public:
    static constexpr int kFinished = 1;  // ended by "完成"
    static constexpr int kCancelled = 2;

    CCaptureDialogWindow(SaveFileEvents *owner, long pageLimit, long deleteAfter);
    ~CCaptureDialogWindow() override;

    // The start-up: the folder, the status window, the camera model, the controls. False
    // when the session ended during it (no folder, no camera).
    bool startUp();
    // Releases both cameras (the button watcher is joined first); run once the window ends.
    void tearDown();
    // Start-up has run to its end; the session has ended (start-up may process events, so a
    // session can end before it runs modally).
    bool started() const { return started_; }
    bool ended() const { return ended_; }
    void done(int result) override;

    bool rawActive() const { return camera_ != nullptr; }
    bool uvcActive() const { return adapter_ != nullptr; }
    bool bothModelsPresent() const { return bothPresent_; }
    bool uvcViewStarted() const { return uvcViewStarted_; }
    CXQ_Camera *camera() const { return camera_.get(); }
    desk::CThumbListCtrl *list() const { return list_; }
    CSnapStatic *preview() const { return preview_; }
    int imageType() const { return settings_.imageType; }
    // The values the settings window shows; the self-adaptation state.
    const CameraSettings &settings() const { return settings_; }
    const SelfAdaptation &adaptation() const { return adaptation_; }
    // The settings window, or null.
    CSettingsDialog *settingsWindow() const { return settingsWindow_; }

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void showControls(const std::vector<int> &ids, bool shown);
    void showStatus(const char *text);
    void closeStatus();
    int message(const char *text, unsigned flags);

    void onCapture();
    void onButtonPicture(const char *file);
    void onFinish();
    void closeSession();
    void onSettings();
    void onResolution(int index);
    void onPaper(int index);
    void onExposureStrength(int index);
    void onAutoExposure(int index);
    void onUvcPaper(int index);
    void onUvcLock(int index);
    void onSelfAdapt();
    void onWhiteBalance();
    void onAeFinished(int exposureStep);
    void onAwbFinished(uint32_t packedGains, int exposureStep);
    void onSliderMoved(int id, int position);
    void onListChanged(int id, int selection);
    void carryOut(const SelfAdaptation::Actions &actions);
    void updateControls();
    void updateTitle();

    bool deliverAll();
    void saveSettings();
    QPushButton *button(int id) const;
    QComboBox *dropList(int id) const;

    SaveFileEvents *owner_;
    long pageLimit_;
    long deleteAfter_;

    CSnapStatic *preview_ = nullptr;
    desk::CThumbListCtrl *list_ = nullptr;
    std::unique_ptr<CXQ_Camera> camera_;
    std::unique_ptr<desk::CCaptureAdapter> adapter_;
    bool bothPresent_ = false;
    bool uvcViewStarted_ = false;
    int uvcCaptureNumber_ = 0;
    desk::CProgressDialog *status_ = nullptr;
    ConfigIO config_;
    CameraSettings settings_;  // the camera's settings as the session changed them
    SelfAdaptation adaptation_;
    QPointer<CSettingsDialog> settingsWindow_;  // null once the operator closed it
    int selectedPaper_ = -1;
    bool needsSelfAdaptation_ = false;
    QTimer titleTimer_;
    bool started_ = false;
    bool ended_ = false;
    bool tornDown_ = false;
};

}  // namespace zel::control
