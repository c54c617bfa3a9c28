/*
 * Builds the about box at fixed pixel positions in a 370 by 96 dialog: the icon at the left, the
 * version and description lines beside it, and at the right the default button that accepts the
 * dialog. The build must define the version macro or compilation stops.
 */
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
    setFixedSize(370, 96);
    auto *icon = new QLabel(this);
    QIcon programIcon = parent ? parent->windowIcon() : QApplication::windowIcon();
    // Falls back to the style's computer icon when neither the parent nor the application has an
    // icon.
    if (programIcon.isNull()) programIcon = style()->standardIcon(QStyle::SP_ComputerIcon);
    icon->setPixmap(programIcon.pixmap(32, 32));
    icon->setGeometry(16, 16, 32, 32);
    auto *version = new QLabel(versionText(), this);
    version->setGeometry(64, 14, 200, 20);
    auto *about = new QLabel(QStringLiteral("采集仪DV7P2单机版 文档拍摄程序"), this);
    about->setGeometry(64, 40, 200, 20);
    auto *ok = withId(new QPushButton(QStringLiteral("确定"), this), kOkId);
    ok->setGeometry(272, 14, 84, 28);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QString CAboutDialog::versionText() { return QStringLiteral("版本") + QStringLiteral(ZELDESK_VERSION); }

}  // namespace zel::desk
