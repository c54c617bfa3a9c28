#pragma once
// The user-interface service of the Qt programs: real Qt message boxes with the given
// caption and text, the folder browser, the file name, the codec choice and the source
// dialog as Qt dialogs. Answers scripted through the headless queues (pushAnswer, pushFolderAnswer ...,
// used by the scripted operator and by tests) are taken first, without showing a dialog,
// and every dialog is recorded as the headless service records it.
#include "platform/ui/HeadlessUi.h"

class QWidget;

namespace zel::qt {

class QtUi : public ui::HeadlessUi {
public:
    int messageBox(HWND owner, std::string_view text, std::string_view caption, unsigned flags) override;
    std::optional<uint32_t> chooseCodec(HWND owner) override;
    std::optional<std::string> browseFolder(HWND owner, std::string_view title,
                                            std::string_view initialFolder) override;
    bool videoSourceDialog(HWND owner, std::string_view device) override;
    std::optional<std::string> saveFileName(HWND owner, std::string_view title, std::string_view initialPath,
                                            std::string_view filter) override;

private:
    // The window the dialogs belong to: the active Qt window.
    static QWidget *parentWidget();
};

}  // namespace zel::qt
