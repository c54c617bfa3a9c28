/*
 * Holds the owner and the limits between sessions, and runs each session on a CCaptureDialogWindow
 * built on the stack.
 */
#include "control/CCaptureDialog.h"

#include "control/CCaptureDialogWindow.h"
#include "desk/common/Operator.h"

namespace zel::control {

CCaptureDialog::CCaptureDialog() = default;
CCaptureDialog::~CCaptureDialog() = default;

void CCaptureDialog::SetOwner(SaveFileEvents *owner) { owner_ = owner; }

void CCaptureDialog::SetLimits(long a, long b) {
    pageLimit_ = a;
    deleteAfter_ = b;
}

int CCaptureDialog::DoModal() {
    // The operator plays from the first window of the first session on.
    static const bool operatorStarted = (desk::Operator::startFromEnvironment(), true);
    (void)operatorStarted;
    CCaptureDialogWindow window(owner_, pageLimit_, deleteAfter_);
    int result = CCaptureDialogWindow::kCancelled;
    // If startUp fails, the result stays kCancelled. A window that ended during startUp returns
    // its result without exec. tearDown runs on every path.
    if (window.startUp()) result = window.ended() ? window.result() : window.exec();
    window.tearDown();
    return result;
}

}  // namespace zel::control
