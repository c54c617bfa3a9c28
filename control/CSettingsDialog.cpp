/*
 * Builds the modeless settings window and links its controls to the capture dialog. The
 * constructor lays out one slider row per kSettingsSliders entry and two drop lists, placing each
 * by dialog units. Every control is found again later by its id through desk::findWidget, not kept
 * in a member. A slider move updates that slider's read-only edit and then sends a MessageEvent
 * synchronously to target_. A list choice sends its index the same way. showValues blocks signals,
 * so filling in the values sends nothing back.
 */
#include "control/CSettingsDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "control/DialogUnits.h"
#include "desk/common/CXPComboBox.h"
#include "desk/common/ControlId.h"
#include "desk/common/MessageEvent.h"

namespace zel::control {

namespace {

using desk::withId;

// The colour mode list shows these in this order, so a list index is the mode number that
// showValues takes from values.colourMode.
constexpr const char *kColourModes[] = {"RGB", "Sharp", "BW24", "Gray", "Bayer"};

}  // namespace

CSettingsDialog::CSettingsDialog(QWidget *target, const CameraSettings &values)
    // A window of its own that stays with the capture dialog: owned by it, so that the
    // capture dialog's modality lets the operator use it and it ends with the session.
    : QDialog(target, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      target_(target) {
    // Modeless, so the capture dialog keeps taking input while this window is open.
    setModal(false);
    // Any way of closing deletes the window, so the capture dialog's QPointer to it becomes null
    // and a new window must be built next time.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8("采集设置"));
    setFont(QFont(QStringLiteral("SimSun"), 10));

    // Positions and sizes in dialog units of the template's font.
    const QFontMetrics metrics(font());
    // Converts the origin and the size separately through the font metrics, so a rectangle keeps
    // its dialog-unit proportions at any font size.
    auto dlu = [&](int x, int y, int w, int h) {
        const QSize at = dialogUnitsToPixels(metrics, x, y);
        return QRect(QPoint(at.width(), at.height()), dialogUnitsToPixels(metrics, w, h));
    };
    setFixedSize(dlu(0, 0, 147, 210).size());

    auto *group = new QGroupBox(QString::fromUtf8("采集仪参数"), this);
    group->setGeometry(dlu(7, 5, 133, 142));
    // Rows start 19 dialog units down and step by 18 inside the group box, which runs from 5 to
    // 147. For example, the fourth slider's row sits at 19 + 3 * 18 = 73.
    int y = 19;
    for (const SettingsSlider &s : kSettingsSliders) {
        auto *label = new QLabel(QString::fromUtf8(s.label), this);
        label->setGeometry(dlu(12, y + 1, 38, 10));
        auto *slider = withId(new QSlider(Qt::Horizontal, this), s.id);
        slider->setRange(s.minimum, s.maximum);
        slider->setGeometry(dlu(50, y, 58, 12));
        auto *edit = withId(new QLineEdit(this), s.editId);
        // The edit only displays the value. onSliderMoved and showValues write it.
        edit->setEnabled(false);
        edit->setAlignment(Qt::AlignCenter);
        edit->setGeometry(dlu(111, y, 24, 12));
        // Copies the id so the lambda captures a value rather than the loop variable.
        const int id = s.id;
        connect(slider, &QSlider::valueChanged, this, [this, id](int position) { onSliderMoved(id, position); });
        y += 18;
    }

    // Labels sit 2 units below the list's top so their text lines up with the list's text. Only
    // activated, which fires on an operator's choice, is connected to the message.
    auto addList = [&](int id, const char *caption, int at, std::initializer_list<const char *> items) {
        auto *label = new QLabel(QString::fromUtf8(caption), this);
        label->setGeometry(dlu(12, at + 2, 40, 10));
        auto *list = new desk::CXPComboBox(id, this);
        for (const char *item : items) list->addItem(QString::fromUtf8(item));
        list->setGeometry(dlu(55, at, 80, 13));
        connect(list, &QComboBox::activated, this, [this, id](int selection) { onListChanged(id, selection); });
    };
    // A single entry, so the image type index can only be 0.
    addList(kImageTypeList, "图像类型:", 153, {"JPG"});
    addList(kColourModeList, "颜色模式:", 171,
            {kColourModes[0], kColourModes[1], kColourModes[2], kColourModes[3], kColourModes[4]});

    // Ids 1 and 2 follow the usual OK and Cancel ids, so lookups by id find these buttons.
    auto *ok = withId(new QPushButton(QString::fromUtf8("确定(&O)"), this), 1);
    ok->setGeometry(dlu(18, 190, 50, 14));
    ok->setDefault(true);
    auto *cancel = withId(new QPushButton(QString::fromUtf8("取消(&C)"), this), 2);
    cancel->setGeometry(dlu(80, 190, 50, 14));
    // Both buttons only close the window. Every change was already sent when it was made, so
    // Cancel undoes nothing.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Must run after all controls exist, because showValues finds them by id.
    showValues(values);
}

void CSettingsDialog::showValues(const CameraSettings &values) {
    for (const SettingsSlider &s : kSettingsSliders) {
        QSlider *sl = slider(s.id);
        {
            // The blocker covers only setValue. The edit then reads sl->value(), which is clamped
            // to the slider's range: a value above the maximum shows the maximum.
            const QSignalBlocker quiet(sl);
            sl->setValue(values.sliderValue(s.id));
        }
        valueEdit(s.id)->setText(QString::number(sl->value()));
    }
    // These blockers last to the end of the function, so neither list reports the new index.
    const QSignalBlocker quietType(dropList(kImageTypeList));
    dropList(kImageTypeList)->setCurrentIndex(values.imageType);
    const QSignalBlocker quietMode(dropList(kColourModeList));
    dropList(kColourModeList)->setCurrentIndex(values.colourMode);
}

QSlider *CSettingsDialog::slider(int id) const {
    // findWidget takes a non-const widget, hence the const_cast. The result is null when the id is
    // missing or names another widget type.
    return qobject_cast<QSlider *>(desk::findWidget(const_cast<CSettingsDialog *>(this), id));
}

QLineEdit *CSettingsDialog::valueEdit(int sliderId) const {
    const SettingsSlider *s = settingsSlider(sliderId);
    // Returns null for an id that is not in the slider table.
    return s ? qobject_cast<QLineEdit *>(desk::findWidget(const_cast<CSettingsDialog *>(this), s->editId)) : nullptr;
}

QComboBox *CSettingsDialog::dropList(int id) const {
    return qobject_cast<QComboBox *>(desk::findWidget(const_cast<CSettingsDialog *>(this), id));
}

void CSettingsDialog::onSliderMoved(int id, int position) {
    // The edit is updated before the message goes out. sendEvent is synchronous, so the capture
    // dialog has applied the value before this returns; wParam carries the slider id and lParam
    // the position.
    valueEdit(id)->setText(QString::number(position));
    desk::MessageEvent moved(kSliderMovedMessage, uintptr_t(id), position);
    QCoreApplication::sendEvent(target_, &moved);
}

void CSettingsDialog::onListChanged(int id, int selection) {
    // wParam is the list's id and lParam the chosen index, handled synchronously like slider
    // moves.
    desk::MessageEvent changed(kListChangedMessage, uintptr_t(id), selection);
    QCoreApplication::sendEvent(target_, &changed);
}

}  // namespace zel::control
