#pragma once
// The about box "关于": the program icon, the version and one line about the program, and
// "确定" (id 1), which closes it. Run modally.
#include <QDialog>

namespace zel::desk {

class CAboutDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kOkId = 1;

    explicit CAboutDialog(QWidget *parent = nullptr);

    // "版本" followed by the program's version.
    static QString versionText();
};

}  // namespace zel::desk
