#pragma once
// The save-path dialog "保存路径": one modeless object for the whole program. It shows the
// INI folder in display form (edit 1001, never read back); "浏览" (201) chooses a folder with
// the folder browser, which takes effect and is stored at once; "确定" (4) just closes;
// "取消" (2, Esc, the close box) restores the folder the dialog opened with.
#include <QDialog>
#include <string>

class QLineEdit;

namespace zel::desk {

class CSavePathDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kEditId = 1001;
    static constexpr int kBrowseId = 201;
    static constexpr int kOkId = 4;
    static constexpr int kCancelId = 2;
    static constexpr char kBrowseTitle[] = "请选择保存路径";
    static constexpr char kBrowseFailed[] = "浏览失败";

    explicit CSavePathDialog(QWidget *parent = nullptr);

    // Opens the dialog: reads the INI value as the folder at dialog open and shows it. When
    // the dialog is open already it is only brought to the front.
    void showDialog();

    // The save folder as the dialog last set it (the stored form).
    const std::string &saveFolder() const { return saveFolder_; }
    const std::string &folderAtOpen() const { return folderAtOpen_; }

    void browse();
    void accept() override;
    void reject() override;

signals:
    // The save folder changed (the stored form; saveFolder() has it in the system code
    // page); pictures go there from now on.
    void saveFolderChanged(const QString &folder);

private:
    void setSaveFolder(const std::string &folder);

    QLineEdit *edit_ = nullptr;
    std::string saveFolder_;
    std::string folderAtOpen_;
};

}  // namespace zel::desk
