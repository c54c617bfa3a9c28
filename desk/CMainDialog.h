#pragma once
// The main window "采集仪DV7P2单机版": the thumbnail list at the left, the picture area with
// the live preview of the capture library (or an opened picture) in the middle, the command
// buttons, paper and format lists and the interval box at the right, and the menu. Every
// control and menu command carries its id (DeskIds.h); buttons, menu items, the camera
// button and timed capture all arrive as one command number (onCommand).
#include <QPointer>
#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "desk/EnablingTable.h"
#include "desk/PageTurnWatcher.h"
#include "desk/PdfExport.h"
#include "desk/TimedCapture.h"
#include "desk/common/CResizableDialog.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QScrollBar;

namespace zel::qt {
class WindowHost;
}

namespace zel::desk {

class CCaptureAdapter;
class CProgressDialog;
class CSavePathDialog;
class CXPComboBox;
class DeskImageList;
class PictureView;

class CMainDialog : public CResizableDialog {
    Q_OBJECT
public:
    static constexpr char caption[] = "采集仪DV7P2单机版";
    static constexpr char waitText[] = "系统正在初始化，请稍后......";
    static constexpr char noCameraText[] = "请先开启采集仪或检查设备连接是否正常！";
    static constexpr char folderFailedText[] = "创建临时目录失败！";
    static constexpr char videoFolderFailedText[] = "创建视频目录失败！";
    // The window is never smaller than this (pixels).
    static constexpr int minimumWidth = 800, minimumHeight = 600;

    explicit CMainDialog(QWidget *parent = nullptr);
    ~CMainDialog() override;

    // The start-up sequence: wait dialog, capture library, first preview, save folder, list.
    // False when the program must end (no camera, or the default folder cannot be made);
    // the operator has been told why.
    bool initDialog();

    // Runs a command or button id, as the window's command handler does.
    void onCommand(int id);

    bool previewRunning() const { return previewRunning_; }
    int formatChoice() const { return formatChoice_; }
    bool wholeFrame() const { return wholeFrame_; }
    const std::string &saveFolder() const { return saveFolder_; }
    CCaptureAdapter *adapter() const { return adapter_.get(); }
    zel::qt::WindowHost *previewHost() const { return host_; }
    DeskImageList *imageList() const { return imageList_; }
    PictureView *pictureView() const { return view_; }
    TimedCapture &timedCapture() { return timed_; }
    // The status line below the picture area (page work: counts, progress, warnings).
    QString statusText() const;
    // Pages captured on page turn since the watch started.
    int turnedPages() const { return turnPages_; }
    bool pageTurnCaptureOn() const { return turnWatcher_.running(); }
    bool pdfRunning() const { return pdf_.running(); }
    // Whether a control or menu command is enabled.
    bool isCommandEnabled(int id) const;

signals:
    // A picture was stored and handed to the list (full path).
    void pictureStored(const QString &path);
    // A PDF document was written (true) or not (stopped, or it failed).
    void pdfFinished(bool written);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void reject() override;  // Escape does not close the main window

private:
    void createControls();
    void createMenu();
    void showWaitDialog(const char *text);
    void destroyWaitDialog();
    void setCommandEnabled(int id, bool enabled);
    void applyEnabling(const std::vector<std::pair<int, bool>> &changes);

    void startPreview();
    void stopPreview();
    // Stores a picture through the command path of button 208; the stamp it used, empty when
    // the preview does not run.
    std::string storeOnePicture();
    // With page edges on: the page cut out straight into path; false when the picture is to
    // be stored as it is (no page found), with the reason in the status line.
    bool storeStraightPage(const std::string &path, const std::string &stamp);
    void togglePageTurnCapture();
    void storeTurnedPage();
    void makePdf(bool searchable);
    void pdfDone(const PdfOutcome &outcome, const std::string &leftOutNote);
    void setStatus(const std::string &utf8);
    void startTimedCapture();
    void toggleLockButton();
    void paperSelected(int index);
    void formatSelected(int index);
    void startRecording();
    void stopRecording();
    void openPicture(const QString &name);
    void openSavePathDialog();
    // Ends the watcher, timed capture and the capture library, then the window.
    void shutdown(int result);

    QMenuBar *menuBar_ = nullptr;
    std::map<int, QAction *> actions_;
    QFrame *pictureArea_ = nullptr;
    zel::qt::WindowHost *host_ = nullptr;
    QScrollBar *horizontalBar_ = nullptr;
    QScrollBar *verticalBar_ = nullptr;
    DeskImageList *imageList_ = nullptr;
    CXPComboBox *paperList_ = nullptr;
    CXPComboBox *formatList_ = nullptr;
    QLineEdit *intervalEdit_ = nullptr;
    QLabel *statusLine_ = nullptr;
    PictureView *view_ = nullptr;  // a child of the picture area
    QPointer<CProgressDialog> wait_;
    QPointer<CSavePathDialog> savePathDialog_;

    std::unique_ptr<CCaptureAdapter> adapter_;
    std::atomic<bool> previewRunning_{false};
    TimedCapture timed_;
    int formatChoice_ = 0;
    bool wholeFrame_ = false;
    std::string saveFolder_;
    bool closed_ = false;
    // Page work: the page-turn watch (posts pageTurned), the pages it captured, the stamp of
    // the last one (two pages in one second would share a file name), page edges on or off,
    // and the PDF work.
    PageTurnWatcher turnWatcher_;
    int turnPages_ = 0;
    std::string lastTurnStamp_;
    std::string straightNote_;  // what page edges made of the last picture stored
    PdfExport pdf_;
};

}  // namespace zel::desk
