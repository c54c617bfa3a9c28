/*
 * Runs the program's main capture window. The constructor builds controls and the menu at fixed
 * template positions; initDialog then opens the camera adapter, starts the preview and reads the
 * save folder. Buttons, menu items and posted MessageEvents all end in onCommand, which dispatches
 * by id and ignores everything once the window is shut down or has no adapter. previewRunning_ is
 * shared state: most camera commands act only while it is true, and timed_ is given it at
 * construction. PDF generation runs on a worker and reports back by queued calls; shutdown stops
 * the workers and the adapter once.
 */
#include "desk/CMainDialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cctype>

#include "desk/CAboutDialog.h"
#include "desk/CSavePathDialog.h"
#include "desk/CaptureCommands.h"
#include "desk/DeskIds.h"
#include "desk/DeskImageList.h"
#include "desk/DeskMessageBox.h"
#include "desk/MinimumSize.h"
#include "desk/PageSettings.h"
#include "desk/PictureView.h"
#include "desk/ProgramIcon.h"
#include "desk/SaveFolder.h"
#include "desk/StraightPage.h"
#include "desk/UserManual.h"
#include "desk/common/CCaptureAdapter.h"
#include "desk/common/CProgressDialog.h"
#include "desk/common/CXPButton.h"
#include "desk/common/CXPComboBox.h"
#include "desk/common/ControlId.h"
#include "desk/common/MessageEvent.h"
#include "pages/OcrText.h"
#include "platform/files/PathMapper.h"
#include "platform/qt/WindowHost.h"
#include "platform/text/CodePage.h"
#include "platform/ui/UiService.h"

namespace zel::desk {

namespace {

// The window's layout table: the list grows taller, the picture area in both directions,
// everything at the right moves right.
constexpr LayoutEntry layoutTable[] = {
    {-1, 4, 100},
    {ids::imageList, 4, 100},
    {ids::pictureArea, 5, 100},
    {ids::previewButton, 0, 100},
    {ids::captureButton, 0, 100},
    {ids::lockButton, 0, 100},
    {ids::videoZoomIn, 0, 100},
    {ids::closeButton, 0, 100},
    {ids::originalPixButton, 0, 100},
    {ids::videoZoomOut, 0, 100},
    {ids::videoFit, 0, 100},
    {ids::zoomInButton, 0, 100},
    {ids::zoomOutButton, 0, 100},
    {ids::actualSizeButton, 0, 100},
    {ids::paperLabel, 0, 100},
    {ids::formatLabel, 0, 100},
    {ids::paperList, 0, 100},
    {ids::formatList, 0, 100},
    {ids::intervalLabel, 0, 100},
    {ids::intervalEdit, 0, 100},
    {ids::secondsLabel, 0, 100},
    {ids::statusLine, 1, 100},
    {ids::statusLine, 3, 100},
};

// The client size of the window as first laid out (its template, below the menu).
constexpr int templateWidth = 826, templateHeight = 541;

}  // namespace

// Neither helper calls onCommand directly: each posts a WM_COMMAND MessageEvent to this window, so
// timed and page-turn captures run later from the event loop through event(). The turn watcher's
// frame grab yields false while adapter_ is null.
CMainDialog::CMainDialog(QWidget *parent)
    : CResizableDialog(parent),
      timed_([this] { QCoreApplication::postEvent(this, new MessageEvent(WM_COMMAND, ids::captureButton, 0)); },
             previewRunning_),
      turnWatcher_([this](CaptureContext *context) { return adapter_ && adapter_->GetRawFrame(context); },
                   [this] { QCoreApplication::postEvent(this, new MessageEvent(WM_COMMAND, ids::pageTurned, 0)); }) {
    setWindowTitle(QString::fromUtf8(caption));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(programIcon());
    createControls();
    createMenu();
}

// Stops the PDF worker, the turn watcher and the timer before the adapter, since the turn
// watcher's callback reads adapter_; after shutdown adapter_ is already null and only the stops
// repeat.
CMainDialog::~CMainDialog() {
    pdf_.stop();
    turnWatcher_.stop();
    timed_.shutdown();
    if (adapter_) {
        adapter_->StopButtonWatcher();
        adapter_->Uninitialize();
    }
}

// Each control gets its template position and, for buttons, a command id; every button routes its
// clicks through onCommand with that id.
void CMainDialog::createControls() {
    // Places at template positions; createMenu moves everything below the menu bar.
    auto place = [](QWidget *w, int x, int y, int width, int height) { w->setGeometry(x, y, width, height); };
    auto button = [&](const char *text, int id, int y, bool isDefault = false) {
        auto *b = new CXPButton(QString::fromUtf8(text), id, this);
        b->setDefault(isDefault);
        b->setAutoDefault(false);
        place(b, 706, y, 112, 28);
        connect(b, &QPushButton::clicked, this, [this, id] { onCommand(id); });
        return b;
    };
    auto label = [&](const char *text, int id, int x, int y, int width) {
        auto *l = withId(new QLabel(QString::fromUtf8(text), this), id);
        place(l, x, y, width, 20);
        return l;
    };

    auto *group = withId(new QGroupBox(QString::fromUtf8("图像列表"), this), -1);
    place(group, 6, 2, 152, 534);
    imageList_ = new DeskImageList(this);
    place(imageList_, 12, 22, 140, 508);
    connect(imageList_, &DeskImageList::pictureActivated, this, &CMainDialog::openPicture);

    pictureArea_ = withId(new QFrame(this), ids::pictureArea);
    pictureArea_->setFrameStyle(QFrame::Box | QFrame::Sunken);
    place(pictureArea_, 164, 8, 512, 506);
    // The host fills the picture frame's contents; its window is handed to the capture adapter in
    // initDialog, and resizeEvent keeps its size matched to the frame.
    host_ = new zel::qt::WindowHost(pictureArea_);
    host_->setGeometry(pictureArea_->contentsRect());
    horizontalBar_ = withId(new QScrollBar(Qt::Horizontal, this), ids::horizontalBar);
    verticalBar_ = withId(new QScrollBar(Qt::Vertical, this), ids::verticalBar);
    horizontalBar_->hide();
    verticalBar_->hide();
    // The picture view draws in the same frame as the preview host and is given both scroll bars;
    // startPreview and initDialog hide them again.
    view_ = new PictureView(pictureArea_, horizontalBar_, verticalBar_);
    statusLine_ = label("", ids::statusLine, 164, 516, 512);

    button("视频预览", ids::previewButton, 8, true);
    button("采集图像", ids::captureButton, 42);
    button(lockCaption, ids::lockButton, 76);
    button("放大图片", ids::zoomInButton, 122);
    button("缩小图片", ids::zoomOutButton, 156);
    button("实际大小", ids::actualSizeButton, 190);
    label("设置纸张:", ids::paperLabel, 706, 232, 112);
    paperList_ = new CXPComboBox(ids::paperList, this);
    // The list sorts its items: this is their sorted order.
    paperList_->addItems({"A4", "B5", QString::fromUtf8("自定义"), QString::fromUtf8("最大")});
    place(paperList_, 706, 252, 112, 24);
    connect(paperList_, &QComboBox::activated, this, &CMainDialog::paperSelected);
    label("图片格式:", ids::formatLabel, 706, 286, 112);
    formatList_ = new CXPComboBox(ids::formatList, this);
    formatList_->addItems({"jpg", "bmp"});
    place(formatList_, 706, 306, 112, 24);
    connect(formatList_, &QComboBox::activated, this, &CMainDialog::formatSelected);
    label("自动采集间隔：", ids::intervalLabel, 706, 340, 112);
    intervalEdit_ = withId(new QLineEdit(QStringLiteral("5"), this), ids::intervalEdit);
    place(intervalEdit_, 706, 362, 60, 24);
    label("秒/张", ids::secondsLabel, 772, 364, 46);
    button("关闭", ids::closeButton, 400);
    // Preview zoom buttons: present for their commands, not shown.
    const std::pair<const char *, int> hidden[] = {{"视频放大", ids::videoZoomIn},
                                                   {"视频缩小", ids::videoZoomOut},
                                                   {"适合大小", ids::videoFit},
                                                   {"原始大小", ids::originalPixButton}};
    int y = 440;
    for (const auto &[text, id] : hidden) {
        QWidget *b = button(text, id, y);
        y += 34;
        // Disabled and hidden, so no click reaches them; onCommand still has cases for their ids.
        b->setEnabled(false);
        b->hide();
    }
}

// Each menu item is stored in actions_ under its command id, so enabling and checks find the
// action before any widget with that id; this must follow createControls, whose widgets it moves
// below the bar.
void CMainDialog::createMenu() {
    menuBar_ = new QMenuBar(this);
    auto item = [&](QMenu *menu, const char *text, int id, bool enabled = true) {
        QAction *a = withId(menu->addAction(QString::fromUtf8(text)), id);
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, [this, id] { onCommand(id); });
        actions_[id] = a;
    };
    QMenu *video = menuBar_->addMenu(QString::fromUtf8("视频"));
    item(video, "开始预览", ids::startPreview);
    video->addSeparator();
    item(video, "停止预览", ids::stopPreview);
    item(video, "开始录像", ids::startRecording, false);
    item(video, "停止录像", ids::stopRecording, false);
    video->addSeparator();
    item(video, "退出程序", ids::exitProgram);
    QMenu *capture = menuBar_->addMenu(QString::fromUtf8("采集"));
    item(capture, "单张采集", ids::captureOne);
    item(capture, "开始自动采集", ids::startTimed);
    item(capture, "停止自动采集", ids::stopTimed);
    capture->addSeparator();
    item(capture, "翻页自动拍摄", ids::pageTurnCapture);
    item(capture, "自动裁切纠偏", ids::straightPages);
    actions_[ids::pageTurnCapture]->setCheckable(true);
    actions_[ids::straightPages]->setCheckable(true);
    QMenu *videoOps = menuBar_->addMenu(QString::fromUtf8("视频操作"));
    item(videoOps, "锁定选择框", ids::lockBox);
    item(videoOps, "解锁选择框", ids::unlockBox);
    videoOps->addSeparator();
    item(videoOps, "向右旋转", ids::rotateRight);
    item(videoOps, "向左旋转", ids::rotateLeft);
    videoOps->addSeparator();
    item(videoOps, "视频设置", ids::videoSettings);
    QMenu *picture = menuBar_->addMenu(QString::fromUtf8("图片操作"));
    item(picture, "放大图片", ids::zoomInPicture);
    item(picture, "缩小图片", ids::zoomOutPicture);
    item(picture, "实际大小", ids::actualSizePicture);
    picture->addSeparator();
    item(picture, "生成PDF文档…", ids::makePdf);
    item(picture, "生成可搜索PDF（文字识别）…", ids::makeSearchablePdf);
    item(picture, "停止生成PDF文档", ids::stopPdf, false);
    QMenu *settings = menuBar_->addMenu(QString::fromUtf8("设置"));
    item(settings, "保存路径", ids::savePath);
    QMenu *help = menuBar_->addMenu(QString::fromUtf8("帮助"));
    item(help, "使用手册", ids::userManual);
    item(help, "关于", ids::about);

    // The controls sit below the menu bar.
    const int menuHeight = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, templateWidth, menuHeight);
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w != menuBar_) w->move(w->x(), w->y() + menuHeight);
    resize(templateWidth, templateHeight + menuHeight);
}

// Start-up order matters: the adapter must work before the preview starts, and the save folder
// must be known before the list is filled; either failure returns false, so run exits with 1.
bool CMainDialog::initDialog() {
    showWaitDialog(waitText);
    adapter_ = std::make_unique<CCaptureAdapter>(host_->window());
    // With no working camera the adapter is uninitialized and dropped; adapter_ stays null, so
    // onCommand would ignore every command.
    if (!adapter_->IsOk()) {
        destroyWaitDialog();
        // Events queued since the wait dialog showed run first: a scripted operator queues
        // its answer for this box then.
        QCoreApplication::processEvents();
        deskMessageBox(noCameraText, MB_ICONWARNING);
        adapter_->Uninitialize();
        adapter_.reset();
        return false;
    }
    adapter_->StartView();
    previewRunning_ = true;
    // The first paper item is A4, so the preview starts with the a4Area selection to match the
    // list reset below.
    adapter_->SetSelectedArea(a4Area[0], a4Area[1], a4Area[2], a4Area[3]);

    saveFolder_ = readSaveFolder();
    // Here the adapter is already running, so shutdown stops and releases it and marks the window
    // closed.
    if (saveFolder_.empty()) {
        destroyWaitDialog();
        QCoreApplication::processEvents();
        deskMessageBox(folderFailedText, MB_OK);
        shutdown(QDialog::Rejected);
        return false;
    }

    initResizable();
    setLayoutTable(layoutTable, int(std::size(layoutTable)));
    if (QScreen *screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);

    imageList_->fill(saveFolder_);
    horizontalBar_->hide();
    verticalBar_->hide();
    // setCurrentIndex does not emit activated, so paperSelected and formatSelected do not run for
    // these resets.
    paperList_->setCurrentIndex(0);
    formatList_->setCurrentIndex(0);
    intervalEdit_->setText(QStringLiteral("5"));
    // The button watcher gets this window and the capture button's id; shutdown stops it before
    // the adapter is released.
    adapter_->StartButtonWatcher(this, ids::captureButton);
    destroyWaitDialog();
    applyEnabling(startupEnabling());
    return true;
}

void CMainDialog::showWaitDialog(const char *text) {
    // The wait dialog is made once and reused; after destroyWaitDialog deletes it the guarded
    // pointer is null and the next call builds a new one.
    if (!wait_) wait_ = new CProgressDialog(this, ids::waitText, QString::fromUtf8("提示"));
    wait_->show();
    // The text pointer travels as an integer in wParam; sendEvent delivers it synchronously,
    // before the repaint below.
    MessageEvent set(CProgressDialog::setTextMessage, reinterpret_cast<uintptr_t>(text), 0);
    QCoreApplication::sendEvent(wait_, &set);
    // Painted here and now: the event loop does not run before start-up has finished, so
    // that nothing (a scripted operator included) reaches the window half set up.
    wait_->repaint();
}

void CMainDialog::destroyWaitDialog() { delete wait_.data(); }

// Menu actions are looked up first; otherwise the child widget with that id decides, and an
// unknown id counts as disabled.
bool CMainDialog::isCommandEnabled(int id) const {
    if (auto it = actions_.find(id); it != actions_.end()) return it->second->isEnabled();
    const QWidget *w = findWidget(const_cast<CMainDialog *>(this), id);
    return w && w->isEnabled();
}

// An id with a menu action changes only the action, even if a widget shares the id; an unknown id
// is ignored.
void CMainDialog::setCommandEnabled(int id, bool enabled) {
    if (auto it = actions_.find(id); it != actions_.end()) it->second->setEnabled(enabled);
    else if (QWidget *w = findWidget(this, id)) w->setEnabled(enabled);
}

void CMainDialog::applyEnabling(const std::vector<std::pair<int, bool>> &changes) {
    for (const auto &[id, enabled] : changes) setCommandEnabled(id, enabled);
}

bool CMainDialog::event(QEvent *e) {
    // Every MessageEvent is consumed here; only WM_COMMAND is acted on, with the command id in the
    // low 16 bits of wParam, e.g. 0x00010007 gives 7.
    if (e->type() == MessageEvent::eventType()) {
        const auto *m = static_cast<MessageEvent *>(e);
        if (m->message() == WM_COMMAND) onCommand(int(m->wParam() & 0xFFFF));
        return true;
    }
    return CResizableDialog::event(e);
}

void CMainDialog::onCommand(int id) {
    // After shutdown, or without an adapter, every command from menu, button or posted event is
    // ignored.
    if (closed_ || !adapter_) return;
    const bool preview = previewRunning_;
    switch (id) {
    case ids::startPreview:
    case ids::previewButton: startPreview(); break;
    case ids::stopPreview: stopPreview(); break;
    case ids::captureOne:
    case ids::captureButton: storeOnePicture(); break;
    case ids::startTimed: startTimedCapture(); break;
    case ids::stopTimed:
        // Stopping timed capture, like the camera commands below, acts only while the preview
        // runs.
        if (preview) timed_.stop();
        break;
    case ids::lockBox:
        if (preview) adapter_->LockSelectBox();
        break;
    case ids::unlockBox:
        if (preview) adapter_->UnLockSelectBox();
        break;
    case ids::rotateRight:
        if (preview) adapter_->RotationVideo(0);
        break;
    case ids::rotateLeft:
        if (preview) adapter_->RotationVideo(1);
        break;
    case ids::videoSettings:
        if (preview) adapter_->VideoSource();
        break;
    case ids::lockButton:
        if (preview) toggleLockButton();
        break;
    case ids::videoZoomIn:
        if (preview) adapter_->ZoomVideo(2);
        break;
    case ids::videoZoomOut:
        if (preview) adapter_->ZoomVideo(3);
        break;
    case ids::videoFit:
        if (preview) adapter_->ZoomVideo(1);
        break;
    case ids::originalPixButton:
        if (preview) adapter_->SetOriginalPix(0, 0);
        break;
    case ids::startRecording: startRecording(); break;
    case ids::stopRecording: stopRecording(); break;
    case ids::zoomInButton:
    case ids::zoomInPicture: view_->zoomIn(); break;
    case ids::zoomOutButton:
    case ids::zoomOutPicture: view_->zoomOut(); break;
    case ids::actualSizeButton:
    case ids::actualSizePicture: view_->actualSize(); break;
    case ids::closeButton:
    // Close and exit both end the window as accepted, the same as closing its frame.
    case ids::exitProgram: shutdown(QDialog::Accepted); break;
    case ids::savePath: openSavePathDialog(); break;
    case ids::pageTurnCapture: togglePageTurnCapture(); break;
    case ids::pageTurned: storeTurnedPage(); break;
    case ids::straightPages:
        // Qt has already toggled the action's check when this runs; here only the status reports
        // it, and storeOnePicture reads the check.
        setStatus(actions_[ids::straightPages]->isChecked() ? "自动裁切纠偏已开启：保存找到的页面，裁切并纠正歪斜"
                                                            : "自动裁切纠偏已关闭");
        break;
    case ids::makePdf: makePdf(false); break;
    case ids::makeSearchablePdf: makePdf(true); break;
    case ids::stopPdf:
        // The worker is asked to stop after its current page; stop stays disabled from now on, and
        // pdfDone re-enables the make commands.
        if (pdf_.running()) {
            pdf_.requestStop();
            setCommandEnabled(ids::stopPdf, false);
            setStatus("正在停止生成PDF文档（当前页完成后停止）……");
        }
        break;
    case ids::userManual: openUserManual(this); break;
    case ids::about: {
        CAboutDialog about(this);
        about.exec();
        break;
    }
    default: break;
    }
}

// Switches the frame from the picture view back to the live preview: the bars hide, the view
// closes and the host shows before the adapter restarts.
void CMainDialog::startPreview() {
    horizontalBar_->hide();
    verticalBar_->hide();
    view_->close();
    host_->show();
    pictureArea_->update();
    adapter_->StartView();
    previewRunning_ = true;
    applyEnabling(enablingFor(WindowMode::Previewing));
}

void CMainDialog::stopPreview() {
    adapter_->StopView();
    previewRunning_ = false;
    applyEnabling(enablingFor(WindowMode::Stopped));
}

// Returns the file stamp used, or an empty string when no preview runs and nothing is stored.
std::string CMainDialog::storeOnePicture() {
    if (!previewRunning_) return {};
    const std::string stamp = captureStamp(localTime());
    const std::string path = picturePath(saveFolder_, stamp, formatChoice_);
    // Cleared so that a page-turn status does not show the previous page's result.
    straightNote_.clear();
    // When straightening is on and writes the file, the adapter export is skipped; otherwise the
    // frame is stored unchanged by the export that matches the format and the whole-frame choice.
    if (!actions_[ids::straightPages]->isChecked() || !storeStraightPage(path, stamp)) {
        switch (grabExportFor(formatChoice_, wholeFrame_)) {
        case GrabExport::RgbBySelectToJpeg: adapter_->GetRgbFrameBySelectToJpeg(path.c_str()); break;
        case GrabExport::RgbToJpeg: adapter_->GetRgbFrameToJpeg(path.c_str()); break;
        case GrabExport::RawBySelectToBmp: adapter_->GetRawFrameBySelectToBmp(path.c_str()); break;
        case GrabExport::RawToBmp: adapter_->GetRawFrameToBmp(path.c_str()); break;
        }
    }
    imageList_->add(path, formatChoice_);
    emit pictureStored(QString::fromStdString(path));
    return stamp;
}

// Grabs the same area the export would store, writes a straightened copy to the host path of path
// and reports the outcome in straightNote_ and the status line. Only Written returns true; NoPage
// and Failed, including a missing context or a failed grab, leave storeOnePicture to store the
// frame unchanged.
bool CMainDialog::storeStraightPage(const std::string &path, const std::string &stamp) {
    const std::string name = pictureFileName(stamp, formatChoice_);
    CaptureContext *context = CCaptureAdapter::currentContext();
    // The same part of the frame the export would store: the selection, or the whole frame.
    const bool grabbed =
        context && (wholeFrame_ ? adapter_->GetRawFrame(context) : adapter_->GetRawFrameBySelect(context));
    StraightPageResult result = StraightPageResult::Failed;
    if (grabbed)
        result = writeStraightPage({context->bmpBuffer, size_t(context->bmpBytes)}, files::mapPath(path).host,
                                   formatChoice_ == kFormatChoiceBmp);
    switch (result) {
    case StraightPageResult::Written: straightNote_ = "已裁切纠偏 " + name; break;
    case StraightPageResult::NoPage: straightNote_ = "未找到页面边缘，" + name + " 按原样保存"; break;
    case StraightPageResult::Failed: straightNote_ = "裁切纠偏未成功，" + name + " 按原样保存"; break;
    }
    setStatus(straightNote_);
    return result == StraightPageResult::Written;
}

void CMainDialog::togglePageTurnCapture() {
    // The check has already changed when this runs: unchecked stops the watcher and reports the
    // count, checked reads the still time and starts again from zero pages.
    if (!actions_[ids::pageTurnCapture]->isChecked()) {
        turnWatcher_.stop();
        setStatus("翻页自动拍摄已停止：共自动拍摄 " + std::to_string(turnPages_) + " 页");
        return;
    }
    const PageSettings settings = readPageSettings(kSaveImageIni);
    pages::TurnSettings turn;
    turn.stillTime = std::chrono::milliseconds(settings.stillTimeMs);
    turnPages_ = 0;
    lastTurnStamp_.clear();
    turnWatcher_.start(turn);
    setStatus("翻页自动拍摄：翻页后页面静止 " + std::to_string(settings.stillTimeMs) +
              " 毫秒即自动拍摄（已自动拍摄 0 页）");
}

void CMainDialog::storeTurnedPage() {
    // Page-turn posts that arrive after the watcher stopped, or while the preview is off, are
    // dropped.
    if (!turnWatcher_.running() || !previewRunning_) return;
    // File names count seconds: a page turned within the second of the last one waits for
    // the next second rather than taking the last page's name.
    if (captureStamp(localTime()) == lastTurnStamp_) {
        // Retries every 100 ms until the stamp changes: a turn 0.4 s into the same second as the
        // last page waits about 6 retries.
        QTimer::singleShot(100, this, [this] { storeTurnedPage(); });
        return;
    }
    // The stamp returned here is what the next turn is compared with.
    lastTurnStamp_ = storeOnePicture();
    ++turnPages_;
    std::string status = "翻页自动拍摄：已自动拍摄 " + std::to_string(turnPages_) + " 页";
    if (!straightNote_.empty()) status += "（" + straightNote_ + "）";
    setStatus(status);
}

void CMainDialog::makePdf(bool searchable) {
    // Only one PDF job runs at a time; a second request while one runs is ignored.
    if (pdf_.running()) return;
    // Only JPEG files become pages; the others are counted into the note shown after a successful
    // write.
    const PdfPages split = pdfPagesOf(imageList_->files());
    const std::string leftOutNote =
        split.leftOut.empty() ? "" : "；略过非JPEG图片 " + std::to_string(split.leftOut.size()) + " 张";
    if (split.pages.empty()) {
        deskMessageBox("图像列表中没有JPEG图片，无法生成PDF文档。", MB_ICONWARNING);
        return;
    }
    const char *title = searchable ? "生成可搜索PDF（文字识别）" : "生成PDF文档";
    // The offered name is the save folder plus a timestamp and .pdf, mapped to the host path;
    // title and name are converted with utf8ToAcp for the dialog service.
    const std::string offered = files::mapPath(saveFolder_ + captureStamp(localTime()) + ".pdf").host;
    std::optional<std::string> chosen =
        ui::uiService().saveFileName(nullptr, text::utf8ToAcp(title), text::utf8ToAcp(offered), "PDF (*.pdf)");
    // A cancelled or empty choice ends here, before any enabling changes.
    if (!chosen || chosen->empty()) return;
    std::string lower = *chosen;
    // The extension check ignores case: "scan.PDF" is kept as it is, "scan" becomes "scan.pdf".
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (!lower.ends_with(".pdf")) *chosen += ".pdf";

    const PageSettings settings = readPageSettings(kSaveImageIni);
    // Recognition languages are set only for the searchable variant; the plain variant passes an
    // empty string.
    PdfJob job{split.pages, *chosen, settings.dotsPerInch, searchable ? pages::OcrText::kDefaultLanguages : ""};
    const int total = int(split.pages.size());
    setStatus(searchable ? "正在识别文字：共 " + std::to_string(total) + " 页……" : "正在生成PDF文档……");
    setCommandEnabled(ids::makePdf, false);
    setCommandEnabled(ids::makeSearchablePdf, false);
    setCommandEnabled(ids::stopPdf, true);
    // Both report from the work's thread: posted, so that only the UI thread touches widgets.
    pdf_.start(
        std::move(job),
        [this](int done, int all) {
            QMetaObject::invokeMethod(
                this,
                [this, done, all] {
                    setStatus("正在识别文字：已完成第 " + std::to_string(done) + "/" + std::to_string(all) + " 页");
                },
                Qt::QueuedConnection);
        },
        [this, leftOutNote](const PdfOutcome &outcome) {
            QMetaObject::invokeMethod(
                this, [this, outcome, leftOutNote] { pdfDone(outcome, leftOutNote); }, Qt::QueuedConnection);
        });
}

void CMainDialog::pdfDone(const PdfOutcome &outcome, const std::string &leftOutNote) {
    // Runs on the UI thread through the queued call from makePdf's completion callback.
    setCommandEnabled(ids::makePdf, true);
    setCommandEnabled(ids::makeSearchablePdf, true);
    setCommandEnabled(ids::stopPdf, false);
    // The skipped-JPEG note is added only when a file was written; a failure that was not a
    // requested stop also gets a warning box.
    setStatus(outcome.message + (outcome.written ? leftOutNote : ""));
    if (!outcome.written && !outcome.stopped) deskMessageBox(outcome.message, MB_ICONWARNING);
    emit pdfFinished(outcome.written);
}

void CMainDialog::setStatus(const std::string &utf8) {
    if (statusLine_) statusLine_->setText(QString::fromStdString(utf8));
}

QString CMainDialog::statusText() const { return statusLine_ ? statusLine_->text() : QString(); }

void CMainDialog::startTimedCapture() {
    // The edit's text is parsed on each start, so a changed interval takes effect the next time
    // timed capture starts.
    timed_.setInterval(parseInterval(intervalEdit_->text().toStdString()));
    timed_.start();
}

void CMainDialog::toggleLockButton() {
    // The lock state lives in the button caption: lockToggle reads the current caption and returns
    // the action to take and the caption to show next.
    auto *button = qobject_cast<QPushButton *>(findWidget(this, ids::lockButton));
    const LockToggle toggle = lockToggle(button->text().toStdString());
    if (toggle.action == LockAction::Lock) adapter_->LockSelectBox();
    else if (toggle.action == LockAction::Unlock) adapter_->UnLockSelectBox();
    button->setText(QString::fromStdString(toggle.newCaption));
}

// Paper presets apply only while previewing; an index without a preset changes nothing, otherwise
// the area may be set, the box is locked or unlocked through onCommand, and wholeFrame_ picks
// between selection and whole-frame export.
void CMainDialog::paperSelected(int index) {
    if (!previewRunning_) return;
    const auto preset = paperPreset(index);
    if (!preset) return;
    if (preset->setsArea) adapter_->SetSelectedArea(preset->left, preset->top, preset->width, preset->height);
    onCommand(preset->lock ? ids::lockBox : ids::unlockBox);
    wholeFrame_ = preset->wholeFrame;
}

void CMainDialog::formatSelected(int index) { formatChoice_ = formatChoiceFor(index, formatChoice_); }

void CMainDialog::startRecording() {
    // A video folder that cannot be made closes the whole window as rejected, after the message.
    if (!EnsureFolder(videoFolder)) {
        deskMessageBox(videoFolderFailedText, MB_OK);
        shutdown(QDialog::Rejected);
        return;
    }
    // Recording starts only while the preview runs; the file name comes from the current stamp.
    if (previewRunning_) adapter_->StartVideo(videoPath(captureStamp(localTime())).c_str());
}

void CMainDialog::stopRecording() {
    if (previewRunning_) adapter_->StopVideo();
}

// Showing a stored picture stops the preview first; saveFolder_ is joined to the name with no
// separator added, as in makePdf.
void CMainDialog::openPicture(const QString &name) {
    if (closed_ || !adapter_) return;
    if (previewRunning_) {
        adapter_->StopView();
        previewRunning_ = false;
    }
    applyEnabling(enablingFor(WindowMode::Viewing));
    view_->open(QString::fromStdString(saveFolder_) + name);
}

void CMainDialog::openSavePathDialog() {
    // The dialog is created once and kept; its folder change only replaces saveFolder_, and the
    // image list keeps its entries.
    if (!savePathDialog_) {
        savePathDialog_ = new CSavePathDialog(this);
        connect(savePathDialog_, &CSavePathDialog::saveFolderChanged, this,
                [this](const QString &folder) { saveFolder_ = folder.toStdString(); });
    }
    savePathDialog_->showDialog();
}

void CMainDialog::shutdown(int result) {
    // closed_ makes this run once, whether reached from a command, a failed start or closeEvent;
    // onCommand and openPicture check it afterwards.
    if (closed_) return;
    closed_ = true;
    // Workers stop before the adapter is released, since the turn watcher's frame grab uses it.
    pdf_.stop();
    turnWatcher_.stop();
    timed_.shutdown();
    if (adapter_) {
        adapter_->StopButtonWatcher();  // joined: it no longer reads the context
        adapter_->Uninitialize();
        adapter_.reset();
    }
    previewRunning_ = false;
    view_->close();
    done(result);
}

void CMainDialog::closeEvent(QCloseEvent *event) {
    shutdown(QDialog::Accepted);
    event->accept();
}

// Left empty so that Escape, which QDialog routes to reject, does not close the window.
void CMainDialog::reject() {}

void CMainDialog::resizeEvent(QResizeEvent *event) {
    CResizableDialog::resizeEvent(event);
    // After the base layout, the menu bar spans the current width and the preview host follows the
    // frame's contents.
    if (menuBar_) menuBar_->setGeometry(0, 0, width(), menuBar_->sizeHint().height());
    if (host_) host_->setGeometry(pictureArea_->contentsRect());
    // When not maximized, minimumPlacement may return a corrected geometry for the window's
    // minimum size on this screen.
    if (const QScreen *s = screen(); s && !isMaximized()) {
        if (const auto placed = minimumPlacement(size(), s->availableGeometry().size(), {minimumWidth, minimumHeight}))
            setGeometry(*placed);
    }
    if (previewRunning_ && host_) host_->update();
}

}  // namespace zel::desk
