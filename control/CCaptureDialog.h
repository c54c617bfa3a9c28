#pragma once
// The capture session dialog "电子档案采集" (dialog 201): finds the attached camera model,
// shows its live picture, stores pages as numbered files in "D:\Photos\", lists them as
// thumbnails and, on finishing, hands every stored file to the owner as Zel_SaveFile events.
// The object lives as long as its control; each DoModal builds and destroys the window.

namespace zel::control {

class SaveFileEvents;

class CCaptureDialog {
public:
    CCaptureDialog();
    ~CCaptureDialog();
    CCaptureDialog(const CCaptureDialog &) = delete;
    CCaptureDialog &operator=(const CCaptureDialog &) = delete;

    // The receiver of the session's Zel_SaveFile events (null: nothing is fired).
    void SetOwner(SaveFileEvents *owner);
    // a: page limit of the DV7-P model (> 0 limits); b: 1 deletes each file after its event.
    void SetLimits(long a, long b);
    // Runs one session modally; returns 1 (ended by finishing) or 2 (cancel). Needs the
    // application object; the first call starts the scripted operator (ZEL_OPERATOR).
    int DoModal();

private:
    SaveFileEvents *owner_ = nullptr;
    long pageLimit_ = 0;
    long deleteAfter_ = 0;
};

}  // namespace zel::control
