/*
 * Plays parsed operator steps on the UI thread, one per timer tick. start waits for the first
 * shown window, then tick runs the current step. Action steps go to act. Dialog answers, waits and
 * the device button return Pending until their effect appears, and tick polls them again. Answers
 * for scripted dialogs are queued in the HeadlessUi service ahead of time by arm, and armMark_
 * records where each answer's dialog should show up in the service's record. Any failure passes
 * through fail, which sets failed_ so later ticks do nothing, and then calls the replaceable
 * failure handler.
 */
#include "desk/common/Operator.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "desk/common/ControlId.h"
#include "platform/devices/DeviceIo.h"
#include "platform/devices/Guid.h"
#include "platform/sim/SimUvcCamera.h"
#include "platform/sim/SimulatedDevices.h"
#include "platform/text/CodePage.h"
#include "platform/ui/HeadlessUi.h"

namespace zel::desk {

namespace {

using Kind = OperatorStep::Kind;

// Steps after which the next one waits a moment, so that what they set off has happened.
constexpr int settleMs = 20;
// The delay between checks of a step that is still pending.
constexpr int pollMs = 10;

// at is in widget's coordinates. The event carries the point in the child's own coordinates plus
// the matching screen position, with no keyboard modifiers.
void sendMouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    // The deepest widget at that point gets it, as a real pointer would reach it.
    QWidget *target = widget;
    if (QWidget *child = widget->childAt(at)) target = child;
    const QPoint local = target->mapFrom(widget, at);
    QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The left button is pressed at from, moved in steps of about 8 pixels along the longer axis, and
// released at to. For example, (0,0) to (40,16) gives 5 moves, at (8,3), (16,6), (24,9), (32,12)
// and (40,16).
void dragMouse(QWidget *widget, QPoint from, QPoint to) {
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    const QPoint d = to - from;
    const int steps = std::max(1, std::max(std::abs(d.x()), std::abs(d.y())) / 8);
    for (int i = 1; i <= steps; ++i)
        sendMouse(widget, QEvent::MouseMove, from + QPoint(d.x() * i / steps, d.y() * i / steps), Qt::NoButton,
                  Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Used only for log lines and failure text about message-box answers.
const char *answerName(int id) {
    switch (id) {
    case IDYES: return "yes";
    case IDNO: return "no";
    case IDOK: return "ok";
    case IDCANCEL: return "cancel";
    default: return "another button";
    }
}

// Null when the installed UI service is not the headless one, so no answers can be queued or read
// back.
ui::HeadlessUi *scriptableService() { return dynamic_cast<ui::HeadlessUi *>(&ui::uiService()); }

// Steps that answer a dialog: a message box, the folder browser or the file name dialog.
bool answersDialog(const OperatorStep &step) {
    return step.kind == Kind::Answer || step.kind == Kind::Folder || step.kind == Kind::File;
}

// Maps a dialog-answering step to the kind of record entry its dialog leaves in the service. Any
// step that is neither folder nor file counts as a message box.
ui::UiRecord::Kind recordKind(const OperatorStep &step) {
    return step.kind == Kind::Folder ? ui::UiRecord::Kind::Folder
           : step.kind == Kind::File ? ui::UiRecord::Kind::SaveFile
                                     : ui::UiRecord::Kind::MessageBox;
}

// The first attached simulated camera: UVC cameras first, then raw-sensor cameras.
std::shared_ptr<sim::SimDevice> firstCamera() {
    // UVC cameras take precedence. Otherwise, the first present raw-camera interface that belongs
    // to a simulated device is used.
    if (auto uvc = sim::uvcCameras(); !uvc.empty()) return uvc.front();
    if (auto raw = dev::DeviceManager::instance().presentInterfaces(dev::classes::rawCamera()))
        for (const dev::InterfaceRecord &record : *raw)
            if (auto device = sim::findDevice(record.devicePath)) return device;
    return nullptr;
}

}  // namespace

// An unreadable file becomes a single Invalid step, so it fails on the first tick through the same
// path, and with the same message format, as a bad script line. The operator is owned by the
// application object.
Operator *Operator::startFromEnvironment() {
    const char *path = std::getenv("ZEL_OPERATOR");
    if (!path || !*path) return nullptr;
    QFile file(QString::fromLocal8Bit(path));
    std::vector<OperatorStep> steps;
    if (!file.open(QIODevice::ReadOnly)) {
        OperatorStep bad;
        bad.source = std::string("ZEL_OPERATOR=") + path;
        bad.error = "cannot read the file: " + file.errorString().toStdString();
        steps.push_back(bad);
    } else {
        steps = parseOperatorScript(file.readAll().toStdString());
    }
    auto *op = new Operator(std::move(steps), QCoreApplication::instance());
    op->start();
    return op;
}

// armMark_ has one slot per step, and every slot starts as noMark, meaning that step's answer has
// not been queued yet.
Operator::Operator(std::vector<OperatorStep> steps, QObject *parent)
    : QObject(parent), steps_(std::move(steps)), armMark_(steps_.size(), noMark) {
    // std::_Exit skips destructors and atexit handlers and does not flush stdio, so stderr is
    // flushed explicitly first.
    failure_ = [](const QString &message) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        std::fflush(stderr);
        std::_Exit(exitStatus);
    };
}

// Answers are queued before any window exists, so dialogs raised during start-up can already
// consume them.
void Operator::start() {
    // Answers that open the file are for dialogs the program raises before its first window.
    arm(0);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible()) {
            started_ = true;
            schedule(0);
            return;
        }
    // The filter is installed on the application, so it sees Show events for every object until
    // the first window appears.
    QCoreApplication::instance()->installEventFilter(this);
}

// Returns false so the Show event still reaches its window. The filter removes itself after the
// first window shows, so playback is scheduled only once.
bool Operator::eventFilter(QObject *watched, QEvent *event) {
    if (!started_ && event->type() == QEvent::Show && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->isWindow()) {
        started_ = true;
        QCoreApplication::instance()->removeEventFilter(this);
        schedule(0);
    }
    return false;
}

// Popups and tooltips are skipped. When nothing is active, the last visible entry in
// topLevelWidgets order wins.
QWidget *Operator::topWindow() {
    if (QWidget *modal = QApplication::activeModalWidget()) return modal;
    if (QWidget *active = QApplication::activeWindow()) return active;
    QWidget *last = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip) last = w;
    return last;
}

void Operator::schedule(int delayMs) { QTimer::singleShot(delayMs, this, &Operator::tick); }

// Each tick either starts or continues the step at next_. Playback always continues by scheduling
// another single-shot tick. Nothing loops here.
void Operator::tick() {
    // After a failure, ticks that are already queued return at once. This matters when the failure
    // handler has been replaced and does not end the process.
    if (failed_) return;
    // finished is emitted once, even if more ticks arrive after the last step.
    if (done()) {
        if (!finishedSent_) {
            finishedSent_ = true;
            std::fprintf(stderr, "operator: done\n");
            emit finished();
        }
        return;
    }
    const size_t index = next_;
    const OperatorStep &step = steps_[index];
    // This setup runs only on the first tick of a step: the 30 s clock starts, the step is logged,
    // and dialog answers are queued. Repeated polls of a pending step skip it.
    if (!stepBegun_) {
        stepBegun_ = true;
        stepTimer_.start();
        std::fprintf(stderr, "operator: %s\n", step.source.c_str());
        if (step.kind == Kind::Invalid) {
            fail(step, QString::fromStdString(step.error));
            return;
        }
        // An answer for a dialog is queued before the step that may raise it, so it is there
        // when the dialog comes, also when the dialog holds this step until it closes.
        if (answersDialog(step) && armMark_[index] == noMark) arm(index);
        // Queuing the next step's answers now means that a dialog raised by this step finds them
        // already waiting.
        if (index + 1 < steps_.size()) arm(index + 1);
    }
    switch (step.kind) {
    case Kind::Click:
    case Kind::Select:
    case Kind::Text:
    case Kind::Drag:
    case Kind::DoubleClick:
    case Kind::Key:
    case Kind::Shot:
    case Kind::Close:
        // Moves on before acting: an action that opens a modal dialog returns only when it
        // closes, and the steps after it play inside that dialog's event loop.
        next_ = index + 1;
        stepBegun_ = false;
        schedule(settleMs);
        // act's result is not inspected here. Its failures have already gone through fail, which
        // stops the next tick.
        act(step);
        return;
    default: break;
    }
    // Pending steps are classified as dialog answers, the device button, or waits. Wait and
    // wait-for both go to waitStep.
    const Result r = answersDialog(step)         ? answerStep(step, index)
                     : step.kind == Kind::Button ? buttonStep()
                                                 : waitStep(step);
    if (r == Result::Failed) return;
    if (r == Result::Done) {
        next_ = index + 1;
        stepBegun_ = false;
        schedule(0);
        return;
    }
    // A plain wait has no limit because it ends on its own time. Every other pending step fails
    // after waitLimitMs, 30 s.
    if (step.kind != Kind::Wait && stepTimer_.elapsed() > waitLimitMs) {
        fail(step, QStringLiteral("nothing happened within %1 s").arg(waitLimitMs / 1000));
        return;
    }
    schedule(pollMs);
}

// Each step in the run of consecutive dialog-answering steps gets mark recorded + n, where n is
// its offset in the run. For example, a record of 4 entries with answer steps at indexes 2 and 3
// gives marks 4 and 5. Already queued steps are skipped but still advance n. The run ends at the
// first step that answers no dialog.
void Operator::arm(size_t index) {
    ui::HeadlessUi *service = scriptableService();
    if (!service) return;  // reported by the step itself
    const size_t recorded = service->record().size();
    for (size_t i = index, n = 0; i < steps_.size(); ++i, ++n) {
        const OperatorStep &step = steps_[i];
        if (!answersDialog(step)) return;
        if (armMark_[i] != noMark) continue;
        armMark_[i] = recorded + n;
        if (step.kind == Kind::Answer) service->pushAnswer(step.number);
        else if (step.kind == Kind::Folder) service->pushFolderAnswer(text::utf8ToAcp(step.text));
        else service->pushSaveFileAnswer(text::utf8ToAcp(step.text));
    }
}

Operator::Result Operator::fail(const OperatorStep &step, const QString &reason) {
    failed_ = true;
    const QString message =
        QStringLiteral("operator: line %1: %2: %3").arg(step.line).arg(QString::fromStdString(step.source), reason);
    failure_(message);
    return Result::Failed;
}

// findById resolves a script id to an object. A QAction, or no object at all, yields null here and
// fails the step.
QWidget *Operator::widgetOf(const OperatorStep &step) {
    auto *w = qobject_cast<QWidget *>(findById(step.id));
    if (!w) fail(step, QStringLiteral("no control with id %1").arg(step.id));
    return w;
}

Operator::Result Operator::act(const OperatorStep &step) {
    switch (step.kind) {
    // Ids may name a menu or toolbar action, so actions are tried first. Buttons go through
    // click() so they emit clicked. Any other widget gets a press and release at its centre.
    case Kind::Click: {
        QObject *target = findById(step.id);
        if (auto *action = qobject_cast<QAction *>(target)) {
            if (!action->isEnabled()) return fail(step, QStringLiteral("command %1 is disabled").arg(step.id));
            action->trigger();
            return Result::Done;
        }
        auto *w = qobject_cast<QWidget *>(target);
        if (!w) return fail(step, QStringLiteral("no control with id %1").arg(step.id));
        if (!w->isEnabled()) return fail(step, QStringLiteral("control %1 is disabled").arg(step.id));
        if (auto *button = qobject_cast<QAbstractButton *>(w)) button->click();
        else {
            const QPoint centre = w->rect().center();
            sendMouse(w, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
            sendMouse(w, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
        }
        return Result::Done;
    }
    case Kind::Select: {
        QWidget *w = widgetOf(step);
        if (!w) return Result::Failed;
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            if (step.number >= combo->count())
                return fail(step, QStringLiteral("the list has %1 items").arg(combo->count()));
            combo->setCurrentIndex(step.number);
            // setCurrentIndex does not emit activated, which Qt reserves for user choices, so it
            // is emitted here for handlers that listen only to that signal.
            emit combo->activated(step.number);
        } else if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            // Item views select a row in column 0. A view without a model, or with a row out of
            // range, gives an invalid index and fails the step.
            const QModelIndex i = view->model() ? view->model()->index(step.number, 0) : QModelIndex();
            if (!i.isValid()) return fail(step, QStringLiteral("no item %1").arg(step.number));
            view->setCurrentIndex(i);
        } else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            if (step.number >= tabs->count()) return fail(step, QStringLiteral("no page %1").arg(step.number));
            tabs->setCurrentIndex(step.number);
        } else {
            return fail(step, QStringLiteral("control %1 has nothing to select").arg(step.id));
        }
        return Result::Done;
    }
    case Kind::Text: {
        QWidget *w = widgetOf(step);
        if (!w) return Result::Failed;
        const QString text = QString::fromStdString(step.text);
        bool isNumber = false;
        // The tried widget types follow a fixed order. Sliders and integer spin boxes accept the
        // text only when it parses as an integer. Otherwise the chain falls through, and a
        // non-number for them ends in the failure branch.
        const int value = text.toInt(&isNumber);
        if (auto *edit = qobject_cast<QLineEdit *>(w)) edit->setText(text);
        else if (auto *textEdit = qobject_cast<QTextEdit *>(w)) textEdit->setPlainText(text);
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) plain->setPlainText(text);
        else if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->isEditable()) combo->setEditText(text);
        else if (auto *slider = qobject_cast<QAbstractSlider *>(w); slider && isNumber) slider->setValue(value);
        else if (auto *spin = qobject_cast<QSpinBox *>(w); spin && isNumber) spin->setValue(value);
        else if (auto *dspin = qobject_cast<QDoubleSpinBox *>(w)) dspin->setValue(text.toDouble());
        else return fail(step, QStringLiteral("control %1 takes no such text").arg(step.id));
        return Result::Done;
    }
    case Kind::Drag: {
        QWidget *w = widgetOf(step);
        if (!w) return Result::Failed;
        dragMouse(w, {step.x1, step.y1}, {step.x2, step.y2});
        return Result::Done;
    }
    case Kind::DoubleClick: {
        QWidget *w = widgetOf(step);
        if (!w) return Result::Failed;
        const QPoint at(step.x1, step.y1);
        // This follows the order in which Qt delivers a real double click: press, release,
        // double-click, then release.
        sendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        sendMouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        return Result::Done;
    }
    case Kind::Key: {
        QWidget *w = widgetOf(step);
        if (!w) return Result::Failed;
        // Only the first key combination of the parsed sequence is sent. Text that Qt cannot parse
        // leaves the sequence empty or unknown and fails the step.
        const QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(step.text));
        if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown)
            return fail(step, QStringLiteral("unknown key \"%1\"").arg(QString::fromStdString(step.text)));
        const QKeyCombination key = sequence[0];
        // The key events go directly to w. Focus is set as well, so the widget behaves as if it
        // had received the keys while focused.
        w->setFocus();
        QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
        QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers());
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
        return Result::Done;
    }
    case Kind::Shot: {
        QWidget *top = topWindow();
        if (!top) return fail(step, QStringLiteral("no window is shown"));
        // The window is rendered with grab and always written as PNG, whatever extension the file
        // name has.
        if (!top->grab().save(QString::fromStdString(step.text), "PNG"))
            return fail(step, QStringLiteral("cannot write %1").arg(QString::fromStdString(step.text)));
        return Result::Done;
    }
    case Kind::Close: {
        QWidget *top = topWindow();
        if (!top) return fail(step, QStringLiteral("no window is shown"));
        top->close();
        return Result::Done;
    }
    default: return Result::Done;
    }
}

// The wait-for conditions are checked against a widget first, else an action. A missing object
// meets none of the four conditions, so even hidden and disabled stay pending until the id exists.
// A plain wait ends once its milliseconds have passed since the step began.
Operator::Result Operator::waitStep(const OperatorStep &step) {
    if (step.kind == Kind::Wait) return stepTimer_.elapsed() >= step.number ? Result::Done : Result::Pending;
    QObject *target = findById(step.id);
    bool shown = false, enabled = false;
    if (auto *w = qobject_cast<QWidget *>(target)) {
        shown = w->isVisible();
        enabled = w->isEnabled();
    } else if (auto *action = qobject_cast<QAction *>(target)) {
        shown = action->isVisible();
        enabled = action->isEnabled();
    }
    bool met = false;
    switch (step.condition) {
    case OperatorStep::Condition::Enabled: met = target && enabled; break;
    case OperatorStep::Condition::Disabled: met = target && !enabled; break;
    case OperatorStep::Condition::Shown: met = target && shown; break;
    case OperatorStep::Condition::Hidden: met = target && !shown; break;
    }
    return met ? Result::Done : Result::Pending;
}

// Only record entries from the step's mark onward are searched, so dialogs from before the answer
// was queued are never taken for its own. Entries of a different dialog kind are skipped.
Operator::Result Operator::answerStep(const OperatorStep &step, size_t index) {
    ui::HeadlessUi *service = scriptableService();
    if (!service) return fail(step, QStringLiteral("the dialog service in use takes no scripted answers"));
    const std::vector<ui::UiRecord> record = service->record();
    for (size_t i = armMark_[index]; i < record.size(); ++i) {
        const ui::UiRecord &r = record[i];
        if (r.kind != recordKind(step)) continue;
        if (step.kind == Kind::Folder || step.kind == Kind::File) {
            std::fprintf(stderr, "operator: %s dialog \"%s\" answered %s\n",
                         step.kind == Kind::File ? "file" : "folder", text::acpToUtf8(r.caption).c_str(),
                         step.text.c_str());
            return Result::Done;
        }
        std::fprintf(stderr, "operator: answered \"%s: %s\" with %s\n", text::acpToUtf8(r.caption).c_str(),
                     text::acpToUtf8(r.text).c_str(), answerName(r.answer));
        // The record holds the button the service actually returned. If that differs from the
        // scripted one, the step fails with the message about a missing button.
        if (r.answer != step.number)
            return fail(step, QStringLiteral("the message box has no button \"%1\"").arg(answerName(step.number)));
        return Result::Done;
    }
    return Result::Pending;
}

// This spans several ticks. The first tick presses the camera button and returns Pending, and
// later ticks release it once it has been held long enough.
Operator::Result Operator::buttonStep() {
    const auto camera = firstCamera();
    if (!camera) return fail(steps_[next_], QStringLiteral("no simulated camera is attached"));
    const auto uvc = std::dynamic_pointer_cast<sim::SimUvcCamera>(camera);
    if (!buttonDown_) {
        buttonDown_ = true;
        // For a UVC camera, the delivered-frame count at the moment of the press is kept. For
        // example, with 10 frames delivered, the button is released once delivered reaches 12, or
        // after 1000 ms.
        buttonFrames_ = uvc ? uvc->delivered() : 0;
        camera->setButton(true);
        return Result::Pending;
    }
    // Held while two frames pass (the library looks at the button once a frame), or for a
    // quarter of a second where frames cannot be counted.
    const bool long_enough =
        uvc ? uvc->delivered() >= buttonFrames_ + 2 || stepTimer_.elapsed() > 1000 : stepTimer_.elapsed() >= 250;
    if (!long_enough) return Result::Pending;
    // buttonDown_ is reset so a later button step presses again.
    camera->setButton(false);
    buttonDown_ = false;
    return Result::Done;
}

}  // namespace zel::desk
