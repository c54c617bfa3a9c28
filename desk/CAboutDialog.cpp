#include "desk/CAboutDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "desk/common/ControlId.h"

#ifndef ZELDESK_VERSION
#error "ZELDESK_VERSION must be defined by the build"
#endif

namespace zel::desk {

CAboutDialog::CAboutDialog(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("关于"));
    setModal(true);
}

QString CAboutDialog::versionText() { return QStringLiteral("版本") + QStringLiteral(ZELDESK_VERSION); }

}  // namespace zel::desk
