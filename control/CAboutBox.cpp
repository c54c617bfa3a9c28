/*
 * Builds the modal about dialog: a 32x32 icon painted in code, the version text, and an OK button
 * that accepts the dialog. All three sit in one row, and the dialog is fixed at the size its
 * layout asks for.
 */
#include "control/CAboutBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "desk/common/ControlId.h"

namespace zel::control {

namespace {

// The control's icon: a document camera over a page.
QPixmap controlIcon() {
    QPixmap icon(32, 32);
    // The pixmap is filled transparent first, so the areas left unpainted show the dialog's
    // background.
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    p.drawRect(4, 22, 24, 8);  // the page
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(24, 28, 24, 6);  // the stand
    p.drawLine(24, 6, 12, 6);   // the arm
    p.setBrush(QColor(40, 80, 160));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(6, 4, 10, 8, 2, 2);  // the camera head
    return icon;
}

}  // namespace

CAboutBox::CAboutBox(QWidget *parent) : QDialog(parent) {
    // withId returns the widget it is given, so a widget can be tagged where it is created, as the
    // OK button is below.
    desk::withId(this, dialogId);
    setWindowTitle(QStringLiteral("About Zel_Camera Control"));
    setModal(true);
    auto *icon = new QLabel(this);
    icon->setPixmap(controlIcon());
    auto *text = new QLabel(QStringLiteral("Zel_Camera Control, Version 1.0"), this);
    auto *ok = desk::withId(new QPushButton(QStringLiteral("OK"), this), okId);
    // As the default button, OK is pressed by Enter.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *row = new QHBoxLayout;
    row->addWidget(icon);
    // The stretch factor 1 gives any spare width to the text, which keeps the icon and button at
    // their own sizes.
    row->addWidget(text, 1);
    row->addWidget(ok, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    // The size is taken from the completed layout, and fixing it stops the user from resizing the
    // dialog.
    setFixedSize(sizeHint());
}

}  // namespace zel::control
