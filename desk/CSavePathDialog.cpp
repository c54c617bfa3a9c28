/*
 * Keeps one modeless save-path dialog in step with the stored save folder. showDialog records the
 * stored value at open; browse puts a chosen folder in force and stores it at once; reject writes
 * the value from open back. Every change goes through setSaveFolder, which emits saveFolderChanged
 * so listeners follow. accept adds nothing, since browsing has already stored its folder.
 * showDialog must run before browse or reject, as both fall back on folderAtOpen_.
 */
#include "desk/CSavePathDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "desk/DeskMessageBox.h"
#include "desk/SaveFolder.h"
#include "desk/common/ControlId.h"
#include "platform/text/CodePage.h"
#include "platform/ui/UiService.h"

namespace zel::desk {

namespace {

// The folder strings are kept in the system code page, so they are converted to UTF-8 before they
// become a QString.
QString fromAcp(const std::string &text) { return QString::fromStdString(text::acpToUtf8(text)); }

}  // namespace

CSavePathDialog::CSavePathDialog(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("保存路径"));
    setModal(false);
    setFixedSize(522, 135);
    auto *label = new QLabel(QStringLiteral("图片保存路径："), this);
    label->setGeometry(16, 24, 110, 22);
    edit_ = withId(new QLineEdit(this), kEditId);
    edit_->setGeometry(126, 22, 300, 24);
    auto *browseButton = withId(new QPushButton(QStringLiteral("浏览"), this), kBrowseId);
    browseButton->setGeometry(434, 21, 72, 26);
    browseButton->setAutoDefault(false);
    auto *ok = withId(new QPushButton(QStringLiteral("确定"), this), kOkId);
    ok->setGeometry(300, 86, 90, 28);
    ok->setDefault(true);
    auto *cancel = withId(new QPushButton(QStringLiteral("取消"), this), kCancelId);
    cancel->setGeometry(416, 86, 90, 28);
    cancel->setAutoDefault(false);
    connect(browseButton, &QPushButton::clicked, this, &CSavePathDialog::browse);
    connect(ok, &QPushButton::clicked, this, &CSavePathDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CSavePathDialog::reject);
}

void CSavePathDialog::showDialog() {
    // A second open only brings the dialog forward, so folderAtOpen_ keeps the value read at the
    // first open.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    show();
    // The stored value is read anew at each real opening, so a cancel returns to what was stored
    // when the dialog last opened.
    folderAtOpen_ = readSaveFolderValue();
    edit_->setText(fromAcp(displayForm(folderAtOpen_)));
}

void CSavePathDialog::browse() {
    const std::optional<std::string> chosen =
        ui::uiService().browseFolder(nullptr, text::utf8ToAcp(kBrowseTitle), std::string());
    // An empty result fails like no result at all, and both restore the folder the dialog opened
    // with.
    if (!chosen || chosen->empty()) {
        deskMessageBox(kBrowseFailed);
        // Back to what the dialog opened with, in force and stored.
        setSaveFolder(folderOfValue(folderAtOpen_));
        writeSaveFolder(folderAtOpen_);
        edit_->setText(fromAcp(displayForm(saveFolder_)));
        return;
    }
    const std::string folder = folderFromBrowser(*chosen);
    edit_->setText(fromAcp(folder));
    // The edit shows the browser's folder as returned, while saveFolder_ takes saveFolderFor's
    // form, so the two texts can differ.
    setSaveFolder(saveFolderFor(folder));
    writeSaveFolder(saveFolder_);
}

// A folder chosen by browsing is in force and stored already.
void CSavePathDialog::accept() { QDialog::accept(); }

void CSavePathDialog::reject() {
    // Undoes any browse made since opening, both in the INI value and in force, before closing.
    writeSaveFolder(folderAtOpen_);
    setSaveFolder(folderOfValue(folderAtOpen_));
    QDialog::reject();
}

void CSavePathDialog::setSaveFolder(const std::string &folder) {
    saveFolder_ = folder;
    emit saveFolderChanged(fromAcp(folder));
}

}  // namespace zel::desk
