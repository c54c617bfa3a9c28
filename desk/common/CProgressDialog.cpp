/*
 * Shows a modeless status dialog with one label, whose text the owner sets through a custom
 * message event. Every attempt to close it shows a guard message box instead.
 */
#include "desk/common/CProgressDialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "desk/common/ControlId.h"
#include "desk/common/MessageEvent.h"
#include "platform/text/CodePage.h"
#include "platform/ui/UiService.h"

namespace zel::desk {

namespace {
// The caption of the system's message boxes.
constexpr char promptCaption[] = "提示";
}  // namespace

CProgressDialog::CProgressDialog(QWidget *owner, int staticId, const QString &caption) : QDialog(owner) {
    setModal(false);
    setWindowTitle(caption);
    label_ = withId(new QLabel(this), staticId);
    label_->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    resize(300, 80);
}

QString CProgressDialog::text() const { return label_->text(); }

bool CProgressDialog::event(QEvent *event) {
    if (event->type() == MessageEvent::eventType()) {
        const auto *message = static_cast<MessageEvent *>(event);
        // A null wParam is ignored. The text is converted from the system code page right away,
        // since the sender keeps it alive only for the send.
        if (message->message() == setTextMessage && message->wParam()) {
            const auto *text = reinterpret_cast<const char *>(message->wParam());
            label_->setText(QString::fromStdString(zel::text::acpToUtf8(text)));
        }
        // Every MessageEvent is consumed here, including ones with other message numbers.
        return true;
    }
    return QDialog::event(event);
}

void CProgressDialog::refuseToClose() {
    ui::messageBox(nullptr, text::utf8ToAcp(guardText), text::utf8ToAcp(promptCaption), MB_OK);
}

void CProgressDialog::reject() { refuseToClose(); }

void CProgressDialog::closeEvent(QCloseEvent *event) {
    // Ignoring the event keeps the dialog open; reject does the same for Escape.
    event->ignore();
    refuseToClose();
}

void CProgressDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Centred on the owner's frame on each show, after the base class has given the dialog its
    // size.
    if (QWidget *owner = parentWidget()) {
        const QRect o = owner->frameGeometry();
        move(o.center() - QPoint(width() / 2, height() / 2));
    }
}

}  // namespace zel::desk
