#pragma once
// The scripted operator: plays the steps of a file (ZEL_OPERATOR) on the UI thread once the
// first window shows, one at a time, each when the previous one has taken effect. Every
// step played, and the caption and text of every message box it answers, go to standard
// error. A bad step, a control that is not there or a wait that ends after 30 s stops the
// program with a clear message and exit status 3 (tests may replace that ending).
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "desk/common/OperatorScript.h"

class QWidget;

namespace zel::desk {

class Operator : public QObject {
    Q_OBJECT
public:
    static constexpr int exitStatus = 3;
    static constexpr int waitLimitMs = 30000;

    // Reads the file ZEL_OPERATOR names and starts playing it; null when it is unset. An
    // unreadable file stops the program as a bad step does.
    static Operator *startFromEnvironment();

    explicit Operator(std::vector<OperatorStep> steps, QObject *parent = nullptr);
    // Plays from the moment a window shows (at once when one is shown already).
    void start();

    using FailureHandler = std::function<void(const QString &message)>;
    // The default writes the message to standard error and ends the process with status 3.
    void setFailureHandler(FailureHandler handler) { failure_ = std::move(handler); }

    bool done() const { return next_ >= steps_.size(); }

    // The window steps like shot and close act on: the active modal dialog, else the active
    // window, else the top-level window shown last.
    static QWidget *topWindow();

signals:
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Result { Done, Pending, Failed };

    void schedule(int delayMs);
    void tick();
    Result play(const OperatorStep &step);
    Result act(const OperatorStep &step);
    Result waitStep(const OperatorStep &step);
    Result answerStep(const OperatorStep &step, size_t index);
    Result buttonStep();
    // Queues the scripted answers of the answer and folder steps in a row from index on,
    // each once: dialogs raised one after another with no step between them (a program's
    // start-up, say) find every answer there. The n-th of the row answers the n-th dialog.
    void arm(size_t index);
    Result fail(const OperatorStep &step, const QString &reason);
    QWidget *widgetOf(const OperatorStep &step);  // fails the step when it is not there

    std::vector<OperatorStep> steps_;
    size_t next_ = 0;
    bool started_ = false;
    bool stepBegun_ = false;  // the current step waits for its effect
    QElapsedTimer stepTimer_;
    static constexpr size_t noMark = size_t(-1);
    std::vector<size_t> armMark_;  // per step: the record entry from which its dialog is looked for
    bool finishedSent_ = false;
    bool buttonDown_ = false;
    uint32_t buttonFrames_ = 0;
    bool failed_ = false;
    FailureHandler failure_;
};

}  // namespace zel::desk
