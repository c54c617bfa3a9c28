/*
 * Owns the Qt application and the Qt dialog service for the program's lifetime: the constructor
 * sets name, icon and font, registers the service, installs the message pump and starts the
 * operator, and run shows the main dialog modally.
 */
#include "desk/CDeskApp.h"

#include <QFont>

#include "desk/CMainDialog.h"
#include "desk/ProgramIcon.h"
#include "desk/common/Operator.h"
#include "platform/qt/MessagePump.h"
#include "platform/qt/QtUi.h"

namespace zel::desk {

CDeskApp::CDeskApp(int &argc, char **argv) : app_(argc, argv), ui_(std::make_unique<qt::QtUi>()) {
    QApplication::setApplicationName(QStringLiteral("ZelDesk"));
    QApplication::setDesktopFileName(QStringLiteral("zeldesk"));
    QApplication::setWindowIcon(programIcon());
    // The Chinese captions need a CJK font; the set-up installs this one.
    QFont font(QStringLiteral("WenQuanYi Micro Hei"), 9);
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
    ui::setUiService(ui_.get());
    qt::MessagePump::install();
    Operator::startFromEnvironment();
}

// Unregisters the service before ui_ is destroyed, so no caller keeps pointing at it.
CDeskApp::~CDeskApp() { ui::setUiService(nullptr); }

int CDeskApp::run() {
    CMainDialog dialog;
    if (!dialog.initDialog()) return 1;
    dialog.exec();
    return 0;
}

}  // namespace zel::desk
