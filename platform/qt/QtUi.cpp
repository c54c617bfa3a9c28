/*
 * Shows each user-interface request as a real Qt dialog, unless the headless base has a scripted
 * answer of that kind queued, in which case the base answers it instead. Text crosses between the
 * program's code page and Qt's UTF-8 through fromAcp and toAcp. After a real dialog, each method
 * records its kind, owner, texts, flags, answer id and chosen text through addRecord, so one
 * history holds both scripted and shown dialogs.
 */
#include "platform/qt/QtUi.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

#include "platform/text/CodePage.h"

namespace zel::qt {

namespace {

QString fromAcp(std::string_view text) { return QString::fromStdString(text::acpToUtf8(text)); }

std::string toAcp(const QString &text) { return text::utf8ToAcp(text.toStdString()); }

// The Qt buttons of a Win32 box type, with their answers.
std::vector<std::pair<QMessageBox::StandardButton, int>> buttonsOf(unsigned flags) {
    using B = QMessageBox;
    // Only the type bits choose the buttons; an unknown type, or MB_OK itself, gives a single OK
    // button.
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{B::Ok, IDOK}, {B::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE: return {{B::Abort, IDABORT}, {B::Retry, IDRETRY}, {B::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL: return {{B::Yes, IDYES}, {B::No, IDNO}, {B::Cancel, IDCANCEL}};
    case MB_YESNO: return {{B::Yes, IDYES}, {B::No, IDNO}};
    case MB_RETRYCANCEL: return {{B::Retry, IDRETRY}, {B::Cancel, IDCANCEL}};
    // Qt has no Try Again or Continue buttons, so Retry and Ignore stand in for them while still
    // answering IDTRYAGAIN and IDCONTINUE.
    case MB_CANCELTRYCONTINUE: return {{B::Cancel, IDCANCEL}, {B::Retry, IDTRYAGAIN}, {B::Ignore, IDCONTINUE}};
    default: return {{B::Ok, IDOK}};
    }
}

// Icon bits outside the four known values show no icon.
QMessageBox::Icon iconOf(unsigned flags) {
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

}  // namespace

// Prefers an open modal dialog so a new box stacks above it; with neither a modal nor an active
// window this is null and the dialog stands alone.
QWidget *QtUi::parentWidget() {
    if (QWidget *modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

int QtUi::messageBox(HWND owner, std::string_view text, std::string_view caption, unsigned flags) {
    if (hasScripted(ui::UiRecord::Kind::MessageBox)) return HeadlessUi::messageBox(owner, text, caption, flags);
    QMessageBox box(iconOf(flags), fromAcp(caption), fromAcp(text), QMessageBox::NoButton, parentWidget());
    const auto buttons = buttonsOf(flags);
    for (const auto &[button, id] : buttons) box.addButton(button);
    // Bits 8 to 11 index the default button: 0x100 picks the second button, and an index past the
    // last button falls back to the first.
    const unsigned defaultIndex = (flags & 0xF00u) >> 8;
    box.setDefaultButton(buttons[defaultIndex < buttons.size() ? defaultIndex : 0].first);
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    // Closing the box without a button (Escape, close box) answers Cancel where the box has
    // it, else its only or first button, as a Win32 box does.
    int answer = buttons.front().second;
    // For example, a Yes/No/Cancel box closed with Escape answers IDCANCEL, while a Yes/No box
    // closed the same way keeps IDYES, its first button.
    for (const auto &[button, id] : buttons)
        if (button == pressed || (pressed == QMessageBox::NoButton && id == IDCANCEL)) answer = id;
    addRecord({ui::UiRecord::Kind::MessageBox, owner, std::string(caption), std::string(text), flags, answer, {}});
    return answer;
}

std::optional<uint32_t> QtUi::chooseCodec(HWND owner) {
    if (hasScripted(ui::UiRecord::Kind::Codec)) return HeadlessUi::chooseCodec(owner);
    // The trailing space in "DIB " is part of the four-character code.
    const QStringList codes{"MJPG", "DIB "};
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parentWidget(), QString(), QString(), codes, 0, false, &ok);
    std::optional<uint32_t> choice;
    if (ok) {
        const std::string c = chosen.toStdString();
        // The list is not editable, so the chosen text is always one of the two four-character
        // entries; "DIB " means uncompressed and yields 0.
        choice = c == "DIB " ? 0 : ui::makeFourCC(c[0], c[1], c[2], c[3]);
    }
    // The chosen text is recorded only when confirmed; a cancel records an empty string.
    addRecord({ui::UiRecord::Kind::Codec, owner, {}, {}, 0, ok ? IDOK : IDCANCEL, ok ? chosen.toStdString() : ""});
    return choice;
}

std::optional<std::string> QtUi::browseFolder(HWND owner, std::string_view title, std::string_view initialFolder) {
    if (hasScripted(ui::UiRecord::Kind::Folder)) return HeadlessUi::browseFolder(owner, title, initialFolder);
    // Qt returns an empty path when the user cancels, which is the only case that leaves choice
    // empty.
    const QString folder = QFileDialog::getExistingDirectory(parentWidget(), fromAcp(title), fromAcp(initialFolder));
    std::optional<std::string> choice;
    if (!folder.isEmpty()) choice = toAcp(folder);
    addRecord({ui::UiRecord::Kind::Folder, owner, std::string(title), std::string(initialFolder), 0,
               choice ? IDOK : IDCANCEL, choice.value_or("")});
    return choice;
}

std::optional<std::string> QtUi::saveFileName(HWND owner, std::string_view title, std::string_view initialPath,
                                              std::string_view filter) {
    if (hasScripted(ui::UiRecord::Kind::SaveFile)) return HeadlessUi::saveFileName(owner, title, initialPath, filter);
    const QString path =
        QFileDialog::getSaveFileName(parentWidget(), fromAcp(title), fromAcp(initialPath), fromAcp(filter));
    std::optional<std::string> choice;
    if (!path.isEmpty()) choice = toAcp(path);
    addRecord({ui::UiRecord::Kind::SaveFile, owner, std::string(title), std::string(initialPath), 0,
               choice ? IDOK : IDCANCEL, choice.value_or("")});
    return choice;
}

bool QtUi::videoSourceDialog(HWND owner, std::string_view device) {
    if (hasScripted(ui::UiRecord::Kind::VideoSource)) return HeadlessUi::videoSourceDialog(owner, device);
    // The simulated and V4L2 sources have no settings of their own to offer here.
    const bool ok = QMessageBox::information(parentWidget(), fromAcp(device), fromAcp(device),
                                             QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    // The device name goes into the record's second text field; the first stays empty.
    addRecord({ui::UiRecord::Kind::VideoSource, owner, {}, std::string(device), 0, ok ? IDOK : IDCANCEL, {}});
    return ok;
}

}  // namespace zel::qt
