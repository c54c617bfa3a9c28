#pragma once
// The user manual: an HTML file shipped beside the program (manual/ next to the binary),
// opened with the desktop's default viewer.
#include <QString>

class QWidget;

namespace zel::desk {

inline constexpr char kUserManualFile[] = "ZelDesk-manual.html";

// The manual's full path; empty when no copy is found.
QString userManualPath();

// Opens that file with the desktop's viewer; false, after telling the operator, when it is
// missing or no viewer takes it.
bool openUserManualFile(const QString &path);

// Opens the program's manual (userManualPath).
void openUserManual(QWidget *parent);

}  // namespace zel::desk
