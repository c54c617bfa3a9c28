#pragma once
// The status window: a small modeless dialog with one centred line of text, shown while
// the camera starts. Its owner sets the text by sending it WM_USER + 10 with wParam the
// address of a NUL-terminated text in the system code page (a MessageEvent delivered with
// QCoreApplication::sendEvent, so the text lives until it is taken), and destroys it by
// deleting it. Closing it from its caption or with Escape shows the guard message and
// leaves it open.
#include <QDialog>

class QLabel;

namespace zel::desk {

class CProgressDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned setTextMessage = 0x0400 + 10;  // WM_USER + 10
    static constexpr char guardText[] = "系统正在进行初始化，请不要关闭此窗口！";

    // owner: the window it centres on; staticId: the id of its text control.
    CProgressDialog(QWidget *owner, int staticId, const QString &caption = QString());

    QString text() const;

    void reject() override;  // the cancel command: the guard

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refuseToClose();

    QLabel *label_;
};

}  // namespace zel::desk
