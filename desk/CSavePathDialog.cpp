#include "desk/CSavePathDialog.h"

#include <QLineEdit>

namespace zel::desk {

CSavePathDialog::CSavePathDialog(QWidget *parent) : QDialog(parent) {}

void CSavePathDialog::showDialog() { show(); }
void CSavePathDialog::browse() {}
void CSavePathDialog::accept() { QDialog::accept(); }
void CSavePathDialog::reject() { QDialog::reject(); }
void CSavePathDialog::setSaveFolder(const std::string &folder) {
    saveFolder_ = folder;
    emit saveFolderChanged(QString::fromStdString(folder));
}

}  // namespace zel::desk
