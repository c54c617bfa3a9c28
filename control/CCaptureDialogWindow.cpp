/*
 * Runs one capture session window. startUp makes sure the photo folder exists, then opens
 * whichever backend is present: CXQ_Camera or the capture adapter. If both are present, the
 * operator picks one and the other is dropped. Only the controls of the kept backend are shown.
 * Pictures come from the capture button, from the adapter's device button (as WM_COMMAND carrying
 * kCaptureCommand) or from camera-button pictures; each is stored in kPhotoFolder and added to the
 * thumbnail list. Finishing delivers the listed files and ends with kFinished, and closing asks
 * whether to deliver and ends with kCancelled. tearDown releases both backends once, whether it is
 * reached from DoModal or from the destructor.
 */
#include "control/CCaptureDialogWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QThread>
#include <cstdio>

#include "control/CSettingsDialog.h"
#include "control/CSnapStatic.h"
#include "control/DialogUnits.h"
#include "control/FileDelivery.h"
#include "control/SaveFileEvents.h"
#include "desk/common/CCaptureAdapter.h"
#include "desk/common/CProgressDialog.h"
#include "desk/common/CThumbListCtrl.h"
#include "desk/common/CXPButton.h"
#include "desk/common/CXPComboBox.h"
#include "desk/common/ControlId.h"
#include "desk/common/MessageEvent.h"
#include "platform/files/FileSystem.h"
#include "platform/ui/UiService.h"
#include "zel/msgbox.h"
#include "zel/window.h"

namespace zel::control {

namespace {

using desk::withId;

constexpr char kCaption[] = "提示";
constexpr char kNoCamera[] = "请先开启采集仪或检查设备连接是否正常！";
constexpr char kTitle[] = "电子档案采集";

// Control ids used only by CXQ_Camera; they are hidden when the adapter is in use. kUvcOnly lists
// the adapter's controls, which are shown only then. Ids 236, 237 and 208 are in neither list, so
// they stay for both backends.
const std::vector<int> kRawOnly = {240, 229, 218, 248, 224, 235, 212, 238, 213, 203, 241};
const std::vector<int> kUvcOnly = {246, 243, 247, 244, 249, 250, 245};

// Clicks of the capture button as the device-button watcher posts them.
constexpr unsigned kCaptureCommand = 236;

// Delivery without an owner fires nothing.
class NoEvents : public SaveFileEvents {
public:
    // The empty override lets deliverFiles always receive a reference, even when no owner was set.
    void FireZel_SaveFile(const std::string &, const std::string &, const std::string &,
                          std::span<const uint8_t>) override {}
};

// Makes sure the folder of the session's pictures exists: a folder that lists anything
// (its "." entry included) exists; otherwise it is created.
bool ensureFolder(std::string folder) {
    // A missing separator is added, so "D:\Photos" gives the pattern "D:\Photos\*.*". An empty
    // folder becomes "\".
    if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
    // Any listing at all, even just ".", means the folder exists, so no creation is attempted.
    if (!files::findFiles(folder + "*.*").entries.empty()) return true;
    return files::createDirectory(folder).ok();
}

}  // namespace

const std::vector<desk::LayoutEntry> &captureDialogLayout() {
    // The table is built once and kept for the process, so the pointer from data() that startUp
    // passes to setLayoutTable stays valid.
    static const std::vector<desk::LayoutEntry> table = [] {
        std::vector<desk::LayoutEntry> t = {{225, 4, 100}, {223, 4, 100}, {201, 3, 100}, {201, 4, 100}};
        for (int id :
             {236, 237, 208, 240, 241, 229, 248, 218, 224, 235, 212, 238, 213, 203, 243, 244, 250, 245, 246, 247, 249})
            t.push_back({id, 0, 100});
        return t;
    }();
    return table;
}

bool parseResolution(const std::string &entry, int &width, int &height) {
    int w = 0, h = 0;
    char tail = 0;
    // Spaces in the format match any amount of whitespace, so "2048*1536" also parses. A character
    // after the height makes sscanf return 3, so "2048 * 1536 " is rejected. The outputs are left
    // untouched on failure.
    if (std::sscanf(entry.c_str(), " %d * %d%c", &w, &h, &tail) != 2 || w <= 0 || h <= 0) return false;
    width = w;
    height = h;
    return true;
}

CCaptureDialogWindow::CCaptureDialogWindow(SaveFileEvents *owner, long pageLimit, long deleteAfter)
    : owner_(owner), pageLimit_(pageLimit), deleteAfter_(deleteAfter) {
    setWindowTitle(QString::fromUtf8(kTitle));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // The font is set before buildControls because dlu converts dialog units through this font's
    // metrics.
    QFont font(QStringLiteral("SimSun"), 9);
    setFont(font);
    buildControls();
    // The timer runs only while CXQ_Camera is in use, because startUp starts it only then.
    titleTimer_.setInterval(100);
    connect(&titleTimer_, &QTimer::timeout, this, &CCaptureDialogWindow::updateTitle);
}

CCaptureDialogWindow::~CCaptureDialogWindow() { tearDown(); }

void CCaptureDialogWindow::buildControls() {
    // Positions and sizes in dialog units of the template's font.
    const QFontMetrics metrics(font());
    // The origin and the size are converted separately, each from dialog units to pixels.
    auto dlu = [&](int x, int y, int w, int h) {
        const QSize at = dialogUnitsToPixels(metrics, x, y);
        return QRect(QPoint(at.width(), at.height()), dialogUnitsToPixels(metrics, w, h));
    };
    resize(dlu(0, 0, 574, 418).size());
    auto place = [](QWidget *w, QRect r) { w->setGeometry(r); };

    auto *group = withId(new QGroupBox(QString::fromUtf8("图像列表"), this), 225);
    place(group, dlu(6, 2, 112, 409));
    list_ = new desk::CThumbListCtrl(desk::ImageListOptions::captureDialog(), this);
    place(list_, dlu(10, 13, 103, 393));
    preview_ = withId(new CSnapStatic(this), 201);
    place(preview_, dlu(122, 5, 366, 406));

    // CXPButton takes its id in its constructor, so withId is not needed. Every button is 62x20
    // units.
    auto addButton = [&](int id, const char *caption, int x, int y) {
        auto *b = new desk::CXPButton(QString::fromUtf8(caption), id, this);
        place(b, dlu(x, y, 62, 20));
        return b;
    };
    auto addLabel = [&](int id, const char *caption, int x, int y) {
        auto *l = withId(new QLabel(QString::fromUtf8(caption), this), id);
        place(l, dlu(x, y, 70, 10));
    };
    auto addList = [&](int id, std::initializer_list<const char *> items, int x, int y) {
        auto *c = new desk::CXPComboBox(id, this);
        for (const char *item : items) c->addItem(QString::fromUtf8(item));
        place(c, dlu(x, y, 62, 14));
        return c;
    };

    connect(addButton(236, "采集图像", 501, 14), &QPushButton::clicked, this, &CCaptureDialogWindow::onCapture);
    connect(addButton(237, "完成", 501, 38), &QPushButton::clicked, this, &CCaptureDialogWindow::onFinish);
    connect(addButton(208, "设置参数", 501, 62), &QPushButton::clicked, this, &CCaptureDialogWindow::onSettings);
    connect(addButton(240, "自适应", 501, 88), &QPushButton::clicked, this, &CCaptureDialogWindow::onSelfAdapt);
    connect(addButton(241, "白平衡", 501, 116), &QPushButton::clicked, this, &CCaptureDialogWindow::onWhiteBalance);
    connect(addButton(203, "关闭(&C)", 501, 161), &QPushButton::clicked, this, &CCaptureDialogWindow::closeSession);
    addLabel(248, "自动曝光:", 501, 203);
    connect(addList(224, {"开启", "关闭"}, 501, 215), &QComboBox::activated, this,
            &CCaptureDialogWindow::onAutoExposure);
    addLabel(229, "曝光强度:", 503, 235);
    connect(addList(218, {"更亮", "正常", "更暗"}, 502, 248), &QComboBox::activated, this,
            &CCaptureDialogWindow::onExposureStrength);
    addLabel(235, "分辨率:", 501, 268);
    connect(addList(212, {}, 501, 280), &QComboBox::activated, this, &CCaptureDialogWindow::onResolution);
    addLabel(238, "纸张:", 502, 298);
    connect(addList(213, {}, 501, 310), &QComboBox::activated, this, &CCaptureDialogWindow::onPaper);

    // The adapter's controls share the right-hand column with CXQ_Camera's and overlap them in
    // places. Only one set is ever shown, through showControls.
    connect(addButton(245, "关闭", 501, 98), &QPushButton::clicked, this, &CCaptureDialogWindow::closeSession);
    addLabel(246, "分辨率：", 501, 128);
    // This list has a single fixed entry and no handler.
    addList(243, {"2048 * 1536"}, 501, 140);
    addLabel(247, "纸张：", 503, 160);
    connect(addList(244, {"A4", "B5 ", "自定义"}, 501, 172), &QComboBox::activated, this,
            &CCaptureDialogWindow::onUvcPaper);
    addLabel(249, "是否锁定选择框：", 501, 194);
    connect(addList(250, {"不锁定", "锁定"}, 501, 209), &QComboBox::activated, this, &CCaptureDialogWindow::onUvcLock);
}

QPushButton *CCaptureDialogWindow::button(int id) const {
    // The const_cast exists only because findWidget takes a non-const parent. qobject_cast yields
    // null for a missing id or the wrong type. Callers dereference the result directly, so every
    // id they use must be created in buildControls.
    return qobject_cast<QPushButton *>(desk::findWidget(const_cast<CCaptureDialogWindow *>(this), id));
}

QComboBox *CCaptureDialogWindow::dropList(int id) const {
    return qobject_cast<QComboBox *>(desk::findWidget(const_cast<CCaptureDialogWindow *>(this), id));
}

void CCaptureDialogWindow::showControls(const std::vector<int> &ids, bool shown) {
    for (int id : ids)
        if (QWidget *w = desk::findWidget(this, id)) {
            // Each control is disabled as well as hidden, so a hidden control cannot be used.
            w->setVisible(shown);
            w->setEnabled(shown);
        }
}

int CCaptureDialogWindow::message(const char *text, unsigned flags) {
    return ui::messageBox(nullptr, text, kCaption, flags);
}

void CCaptureDialogWindow::showStatus(const char *text) {
    // The progress dialog is created on first use and reused until closeStatus.
    if (!status_) {
        status_ = new desk::CProgressDialog(this, 228, QString::fromUtf8(kCaption));
        status_->show();
    }
    // The text travels as a pointer inside the event. Every caller passes a string literal, which
    // outlives the event.
    desk::MessageEvent setText(desk::CProgressDialog::setTextMessage, reinterpret_cast<uintptr_t>(text));
    QCoreApplication::sendEvent(status_, &setText);
    // Pending events are processed so the text is painted before the blocking initialisation that
    // follows.
    QCoreApplication::processEvents();
}

void CCaptureDialogWindow::closeStatus() {
    // Deleting null does nothing, so this may be called when no status is shown.
    delete status_;
    status_ = nullptr;
}

bool CCaptureDialogWindow::startUp() {
    // Without the folder no picture can be stored, so the session ends as cancelled before any
    // camera is opened.
    if (!ensureFolder(kPhotoFolder)) {
        message("创建临时目录失败！", MB_OK);
        setResult(kCancelled);
        return false;
    }
    // Capture stays disabled until a backend is known to work. The adapter path enables it below,
    // and the camera path enables it through carryOut.
    button(236)->setEnabled(false);
    setLayoutTable(captureDialogLayout().data(), int(captureDialogLayout().size()));
    initResizable();
    hide();
    setGripVisible(true);

    // Per-session state is reset here, although the window is built fresh for each DoModal.
    uvcCaptureNumber_ = 0;
    bothPresent_ = false;
    selectedPaper_ = -1;
    settings_ = CameraSettings();
    adaptation_ = SelfAdaptation();
    needsSelfAdaptation_ = false;
    // Pictures already in the folder appear in the list from the start.
    list_->fillFromFolder(kPhotoFolder);
    showControls(kUvcOnly, false);

    showStatus("正在进行初始化，请稍候......");
    camera_ = std::make_unique<CXQ_Camera>(preview_->window());
    // An unusable backend is dropped. The adapter is uninitialised before it is released.
    if (!camera_->available()) camera_.reset();
    adapter_ = std::make_unique<desk::CCaptureAdapter>(preview_->window());
    if (!adapter_->IsOk()) {
        adapter_->Uninitialize();
        adapter_.reset();
    }

    if (!camera_ && !adapter_) {
        showStatus("采集仪初始化失败。");
        closeStatus();
        message(kNoCamera, MB_OK | MB_ICONEXCLAMATION);
        setResult(kCancelled);
        return false;
    }
    if (camera_ && adapter_) {
        showStatus("采集仪初始化完成。");
        closeStatus();
        bothPresent_ = true;
        message("您的系统同时接入了两款不同型号的采集仪，请选择您欲使用的采集仪型号", MB_OK | MB_ICONQUESTION);
        // IDNO keeps CXQ_Camera. Any other answer keeps the adapter and starts its view here, so
        // the adapter block further down does not start it again.
        if (message("点击“是”选择DV7-P2型采集仪，“否”选择DV7-P型采集仪", MB_YESNO | MB_ICONQUESTION) == IDNO) {
            message("您选用的是DV7-P型采集仪", MB_OK | MB_ICONQUESTION);
            adapter_->Uninitialize();
            adapter_.reset();
            uvcViewStarted_ = false;
        } else {
            message("您选用的是DV7-P2型采集仪", MB_OK | MB_ICONQUESTION);
            camera_.reset();
            adapter_->StartView();
            uvcViewStarted_ = true;
        }
    } else {
        showStatus("采集仪初始化完成。");
        closeStatus();
    }

    setWindowState(windowState() | Qt::WindowMaximized);
    show();

    // The order matters here. The preview is bound and the view started before the settings are
    // read back. sessionStart needs to know whether a stored configuration exists, and onPaper(0)
    // applies the first preset to match the list's selection.
    if (camera_) {
        preview_->setCamera(camera_.get());
        camera_->startView();
        settings_.capInfo = camera_->capInfo();
        settings_.contrast = camera_->contrast();
        needsSelfAdaptation_ = camera_->noConfiguration();
        carryOut(adaptation_.sessionStart(!needsSelfAdaptation_));
        // List 212 was created empty, so its single resolution is inserted here. Lists 218 and 224
        // start at their middle and second entries.
        dropList(212)->insertItem(0, QStringLiteral("2048 * 1536"));
        dropList(212)->setCurrentIndex(0);
        dropList(218)->setCurrentIndex(1);
        dropList(224)->setCurrentIndex(1);
        QComboBox *paper = dropList(213);
        for (const PaperPreset &preset : kPaperPresets) paper->addItem(QString::fromUtf8(preset.name));
        // "N/A" sits at index size(kPaperPresets), which onPaper treats as no page rectangle.
        paper->addItem(QStringLiteral("N/A"));
        paper->setCurrentIndex(0);
        onPaper(0);
        titleTimer_.start();
        if (needsSelfAdaptation_) carryOut(adaptation_.firstStart());
        camera_->armCameraButton(!camera_->triggerArmed(), this);
        showControls(kUvcOnly, false);
    }
    if (adapter_) {
        if (!uvcViewStarted_) {
            adapter_->StartView();
            uvcViewStarted_ = true;
        }
        button(236)->setEnabled(true);
        showControls(kRawOnly, false);
        dropList(243)->setCurrentIndex(0);
        dropList(244)->setCurrentIndex(0);
        dropList(250)->setCurrentIndex(0);
        // This is the same area as paper index 0 in onUvcPaper, matching list 244's initial
        // selection.
        adapter_->SetSelectedArea(20, 30, 1470, 1980);
        showControls(kUvcOnly, true);
        // The watcher posts WM_COMMAND carrying kCaptureCommand to this window, and event()
        // handles it.
        adapter_->StartButtonWatcher(this, kCaptureCommand);
    }
    started_ = true;
    return true;
}

void CCaptureDialogWindow::done(int result) {
    // ended_ is set before the base done. A session ended while startUp is still running, for
    // example during showStatus's event processing, is then seen by DoModal and exec is not
    // entered.
    ended_ = true;
    desk::CResizableDialog::done(result);
}

void CCaptureDialogWindow::carryOut(const SelfAdaptation::Actions &actions) {
    using Action = SelfAdaptation::Action;
    // Carries out, in order, the actions that SelfAdaptation decides on. Several actions
    // dereference camera_, and every caller checks camera_ before calling.
    for (Action action : actions) {
        switch (action) {
        case Action::AskForWhitePaper: message("系统将进行自适应，请放入一张清洁的白纸并点击“确定”", MB_OK); break;
        case Action::DisableCapture: button(236)->setEnabled(false); break;
        case Action::RestartStatus:
            closeStatus();
            showStatus("系统正在进行自适应，请稍候……");
            break;
        case Action::ResetBrightnessTable: camera_->resetBrightnessTable(); break;
        case Action::StartWhiteBalance: camera_->startAutoWhiteBalance(true, this); break;
        case Action::StartExposure: camera_->startAutoExposure(true, this); break;
        case Action::SendRecord: camera_->sendCapInfo(); break;
        case Action::RearmCameraButton:
            // A fresh name prefix, and the button stays as it was: an operator who balanced
            // the colours expects the camera button to go on working.
            camera_->armCameraButton(camera_->triggerArmed(), this);
            break;
        case Action::ShowCompleted: showStatus("系统自适应完成，您可以进行图像采集。"); break;
        // This blocks the UI thread for one second.
        case Action::WaitOneSecond: QThread::msleep(1000); break;
        case Action::CloseStatus: closeStatus(); break;
        case Action::EnableCapture: button(236)->setEnabled(true); break;
        case Action::UpdateControls: updateControls(); break;
        }
    }
}

void CCaptureDialogWindow::updateControls() {
    // Only an open settings window is refreshed. Otherwise settings_ alone holds the values.
    if (settingsWindow_) settingsWindow_->showValues(settings_);
}

void CCaptureDialogWindow::onSelfAdapt() {
    if (camera_) carryOut(adaptation_.selfAdapt());
}

void CCaptureDialogWindow::onWhiteBalance() {
    if (camera_) carryOut(adaptation_.whiteBalance());
}

void CCaptureDialogWindow::onAeFinished(int exposureStep) {
    if (!camera_) return;
    // The exposure step goes both to settings_, which saveSettings writes out, and to the camera's
    // own record.
    settings_.capInfo.exposure = exposureStep;
    camera_->capInfo().exposure = exposureStep;
    carryOut(adaptation_.exposureDone());
}

void CCaptureDialogWindow::onAwbFinished(uint32_t packed, int exposureStep) {
    if (!camera_) return;
    // applyWhiteBalance decodes the packed gains into settings_. Those gains and the exposure step
    // are then copied to the camera's record.
    settings_.applyWhiteBalance(packed, exposureStep);
    CapInfo &info = camera_->capInfo();
    info.gainRed = settings_.capInfo.gainRed;
    info.gainGreen = settings_.capInfo.gainGreen;
    info.gainBlue = settings_.capInfo.gainBlue;
    info.exposure = exposureStep;
    carryOut(adaptation_.whiteBalanceDone());
}

void CCaptureDialogWindow::onSliderMoved(int id, int position) {
    if (!camera_) return;
    // Sliders with no camera parameter return kNoParameter and send nothing, but the settings
    // window is still refreshed.
    const int kind = settings_.applySlider(id, position);
    if (kind != CameraSettings::kNoParameter) camera_->setParameter(kind, position, 0);
    updateControls();
}

void CCaptureDialogWindow::onListChanged(int id, int selection) {
    if (camera_ && settings_.applyList(id, selection)) camera_->setColourMode(selection);
}

bool CCaptureDialogWindow::event(QEvent *e) {
    // Every MessageEvent is consumed, including unknown messages. Other events go to the base
    // class.
    if (e->type() == desk::MessageEvent::eventType()) {
        const auto *m = static_cast<desk::MessageEvent *>(e);
        switch (m->message()) {
        case WM_COMMAND:
            // Only the low word of wParam is compared, so 0x000100EC (low word 236) triggers a
            // capture.
            if ((m->wParam() & 0xFFFF) == kCaptureCommand) onCapture();
            return true;
        case kAeFinishedMessage: onAeFinished(int(m->wParam())); return true;
        case kAwbFinishedMessage: onAwbFinished(uint32_t(m->wParam()), int(m->lParam())); return true;
        // wParam carries a pointer to the path of the picture the camera button produced.
        case kButtonPictureMessage: onButtonPicture(reinterpret_cast<const char *>(m->wParam())); return true;
        case kSliderMovedMessage: onSliderMoved(int(m->wParam()), int(m->lParam())); return true;
        case kListChangedMessage: onListChanged(int(m->wParam()), int(m->lParam())); return true;
        default: return true;
        }
    }
    return desk::CResizableDialog::event(e);
}

void CCaptureDialogWindow::onCapture() {
    QPushButton *capture = button(236);
    if (camera_) {
        if (!camera_->viewRunning()) {
            message(kNoCamera, MB_OK);
            return;
        }
        // A page limit of 0 or less means no limit. With a limit of 3, captures 1 to 3 proceed and
        // later clicks do nothing.
        if (pageLimit_ > 0 && camera_->captureCount >= pageLimit_) return;
        // The count is raised before naming, so a session's first picture is "1". Here baseName
        // has no extension, and the list entry is shown as baseName + ".jpg".
        ++camera_->captureCount;
        camera_->baseName = std::to_string(camera_->captureCount);
        camera_->path = kPhotoFolder + camera_->baseName;
        // The button stays disabled while the still is taken.
        capture->setEnabled(false);
        if (camera_->snapRectangleShown()) camera_->takeSnapRectangle();
        else if (settings_.imageType == 0) camera_->takeStill(CXQ_Camera::Still::Jpeg);
        else if (settings_.imageType == 1) camera_->takeStill(CXQ_Camera::Still::Bmp);
        list_->addPicture(camera_->path, QString::fromStdString(camera_->baseName + ".jpg"));
        capture->setEnabled(true);
    } else if (adapter_) {
        if (!uvcViewStarted_) {
            message(kNoCamera, MB_OK);
            return;
        }
        capture->setEnabled(false);
        // The adapter's pictures use their own counter, reset in startUp, so they are named 1.jpg,
        // 2.jpg and so on.
        const std::string name = std::to_string(++uvcCaptureNumber_);
        const std::string path = kPhotoFolder + name + ".jpg";
        adapter_->GetRgbFrameBySelectToJpeg(path.c_str());
        list_->addPicture(path, QString::fromStdString(name + ".jpg"));
        capture->setEnabled(true);
    }
}

void CCaptureDialogWindow::onButtonPicture(const char *file) {
    if (!camera_ || !file) return;
    // Over the page limit, the picture the camera wrote is deleted instead of kept.
    if (pageLimit_ > 0 && camera_->captureCount >= pageLimit_) {
        files::deleteFile(file);
        return;
    }
    ++camera_->captureCount;
    // Unlike onCapture, baseName here includes ".jpg".
    camera_->baseName = std::to_string(camera_->captureCount) + ".jpg";
    camera_->path = kPhotoFolder + camera_->baseName;
    // A file of an earlier session with that name is replaced, as a button capture would.
    files::moveFile(file, camera_->path, true);
    list_->addPicture(camera_->path, QString::fromStdString(camera_->baseName));
}

void CCaptureDialogWindow::onSettings() {
    if (camera_) {
        // One settings window at a time: a new one replaces the one open.
        delete settingsWindow_.data();
        settingsWindow_ = new CSettingsDialog(this, settings_);
        settingsWindow_->show();
    } else if (adapter_ && uvcViewStarted_) {
        // With the adapter, this opens the adapter's own video source settings.
        adapter_->VideoSource();
    }
}

void CCaptureDialogWindow::onResolution(int index) {
    if (!camera_) return;
    int width = 0, height = 0;
    if (!parseResolution(dropList(212)->itemText(index).toStdString(), width, height)) return;
    camera_->setParameter(0, width, height);
    // The offsets are reset whenever the resolution changes. An entry that does not parse changes
    // nothing.
    settings_.capInfo.columnOffset = 0;
    settings_.capInfo.rowOffset = 0;
    updateControls();
}

void CCaptureDialogWindow::onPaper(int index) {
    if (!camera_) return;
    // A preset index shows its rectangle. Any other index, such as "N/A" or -1, hides the
    // rectangle and clears selectedPaper_.
    if (index >= 0 && index < int(std::size(kPaperPresets))) {
        selectedPaper_ = index;
        const PaperPreset &p = kPaperPresets[index];
        camera_->setPageRectangle(p.x1, p.y1, p.x2, p.y2);
        camera_->showPageRectangle(true);
    } else {
        selectedPaper_ = -1;
        camera_->showPageRectangle(false);
    }
}

void CCaptureDialogWindow::onExposureStrength(int index) {
    // Only indices 0 to 2, the three entries of list 218, are passed to the camera.
    if (camera_ && index >= 0 && index <= 2) camera_->setAeLevel(index);
}

void CCaptureDialogWindow::onAutoExposure(int index) {
    if (!camera_) return;
    carryOut(adaptation_.setContinuousExposure(index == 0));
}

void CCaptureDialogWindow::onUvcPaper(int index) {
    if (!adapter_ || !uvcViewStarted_) return;
    // Entries 0 and 1 set fixed areas and lock the box. Entry 2 unlocks the box so the operator
    // can draw a custom area.
    if (index == 0) {
        adapter_->SetSelectedArea(20, 30, 1470, 1980);
        adapter_->LockSelectBox();
    } else if (index == 1) {
        adapter_->SetSelectedArea(120, 130, 1370, 1780);
        adapter_->LockSelectBox();
    } else if (index == 2) {
        adapter_->UnLockSelectBox();
    }
}

void CCaptureDialogWindow::onUvcLock(int index) {
    if (!adapter_ || !uvcViewStarted_) return;
    if (index == 0) adapter_->UnLockSelectBox();
    else if (index == 1) adapter_->LockSelectBox();
}

void CCaptureDialogWindow::updateTitle() {
    if (!camera_) return;
    // Runs every 100 ms, adding the current frame-rate text to the title.
    setWindowTitle(QString::fromUtf8(kTitle) + "(" + QString::fromStdString(camera_->frameRateText()) + ")");
}

void CCaptureDialogWindow::saveSettings() {
    const CapInfo &info = settings_.capInfo;
    config_.SetContrast(unsigned(settings_.contrast));
    config_.SetExposure(unsigned(info.exposure));
    config_.SetRGain(info.gainRed);
    config_.SetGGain(info.gainGreen);
    config_.SetBGain(info.gainBlue);
    // The contrast, the exposure and the three gains are written to kConfigPath. This happens on
    // both finish and close when CXQ_Camera is in use.
    config_.SaveConfig(kConfigPath);
}

bool CCaptureDialogWindow::deliverAll() {
    // With nothing captured the method returns false, so onFinish leaves the window open.
    if (list_->files().empty()) {
        message("您还没有采集数据，请先采集您需要保存的数据！", MB_OK);
        return false;
    }
    NoEvents none;
    // Files are deleted after their events only when deleteAfter_ is 1. Without an owner, none
    // absorbs the events.
    deliverFiles(list_->files(), deleteAfter_ == 1, owner_ ? *owner_ : static_cast<SaveFileEvents &>(none));
    list_->clearFiles();
    if (camera_) {
        camera_->baseName.clear();
        // captureCount is not reset, so later pictures in the same session keep counting upward.
        camera_->path.clear();
    }
    return true;
}

void CCaptureDialogWindow::onFinish() {
    // The settings are saved before delivery is tried, so they are saved even when the list is
    // empty and the window stays open.
    if (camera_) saveSettings();
    if (!deliverAll()) return;
    message("图片采集完成！", MB_OK | MB_ICONQUESTION);
    if (adapter_) {
        adapter_->StopButtonWatcher();
        if (uvcViewStarted_) {
            adapter_->Uninitialize();
            uvcViewStarted_ = false;
        }
    }
    done(kFinished);
}

void CCaptureDialogWindow::closeSession() {
    if (camera_) saveSettings();
    if (adapter_) adapter_->StopButtonWatcher();
    if (!list_->files().empty()) {
        // Any answer other than IDNO delivers. Declining deletes the files only when deleteAfter_
        // is 1; otherwise they stay in the folder.
        if (message("已经采集了图像，是否保存？", MB_YESNO | MB_ICONQUESTION) != IDNO) {
            deliverAll();
        } else if (deleteAfter_ == 1) {
            for (const std::string &file : list_->files()) files::deleteFile(file);
            if (camera_) {
                camera_->baseName.clear();
                camera_->path.clear();
            }
        }
    }
    // While thumbnails are still loading, the window stays open and the close must be repeated.
    if (list_->isLoading()) {
        message("正在载入图片，请稍候...", MB_OK);
        return;
    }
    if (adapter_ && uvcViewStarted_) {
        adapter_->Uninitialize();
        uvcViewStarted_ = false;
    }
    done(kCancelled);
}

void CCaptureDialogWindow::closeEvent(QCloseEvent *event) {
    // The close is ignored here, so the window ends only through done in closeSession.
    event->ignore();
    closeSession();
}

// Escape and other rejections take the same path as closing the window.
void CCaptureDialogWindow::reject() { closeSession(); }

void CCaptureDialogWindow::resizeEvent(QResizeEvent *event) {
    desk::CResizableDialog::resizeEvent(event);
    if (camera_) preview_->update();
}

void CCaptureDialogWindow::tearDown() {
    // The guard makes teardown happen once, although both DoModal and the destructor call it.
    if (tornDown_) return;
    tornDown_ = true;
    // The timer stops first so updateTitle cannot run after camera_ is gone. The settings window
    // is deleted and the preview is detached before the camera is released.
    titleTimer_.stop();
    delete settingsWindow_.data();
    closeStatus();
    preview_->setCamera(nullptr);
    if (adapter_) {
        // The watcher is stopped before Uninitialize, so no capture command arrives during
        // shutdown.
        adapter_->StopButtonWatcher();
        if (uvcViewStarted_) adapter_->Uninitialize();
        uvcViewStarted_ = false;
        adapter_.reset();
    }
    camera_.reset();
    adaptation_ = SelfAdaptation();
}

}  // namespace zel::control
