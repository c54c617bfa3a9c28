/*
 * Finds the HTML manual in the manual folder beside the executable and hands it to the desktop's
 * default viewer. A message box tells the operator when the file is missing or no viewer opens it.
 */
#include "desk/UserManual.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

#include "desk/DeskMessageBox.h"

namespace zel::desk {

QString userManualPath() {
    // Beside the program, in the build tree and where installing puts it.
    const QFileInfo file(QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/manual"))
                             .filePath(QString::fromLatin1(kUserManualFile)));
    // canonicalFilePath resolves links and dots. A missing file gives an empty path, which
    // openUserManualFile reports as missing.
    if (file.isFile()) return file.canonicalFilePath();
    return {};
}

bool openUserManualFile(const QString &path) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        deskMessageBox("找不到使用手册文件 " + std::string(kUserManualFile) + "，请重新安装程序。", MB_ICONWARNING);
        return false;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        deskMessageBox("无法打开使用手册：没有可以显示网页的程序。\n" + path.toStdString(), MB_ICONWARNING);
        return false;
    }
    return true;
}

void openUserManual(QWidget *) { openUserManualFile(userManualPath()); }

}  // namespace zel::desk
