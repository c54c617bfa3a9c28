#pragma once
// The library-wide state of the capture library (one per process): the preview window,
// which exists exactly while the library is initialised, the connection state and the
// worker threads that closing must end; and the session exports working on them.
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "Capture.h"
#include "capture/VideoWindow.h"

namespace zel::capture {

class Session {
public:
    static Session &instance();

    bool initialize(HWND parent, int *statusOut, CaptureContext *context, HWND *captureWindowOut);
    int uninitialize();
    void startView();
    void stopView();
    bool setVideoFormat(CaptureContext *context);

    // The preview window while initialised, else null. Exports run on the caller's one
    // user-interface thread, which alone creates and destroys it.
    VideoWindow *window() { return window_.get(); }

    // Worker roles whose last thread closing ends: asked to stop (the thread gets the stop
    // request through its token) and joined.
    enum Worker { SelectionArea, SourceDialogWorker, ButtonCapture, AutoCollect, WorkerCount };
    void startWorker(Worker role, std::function<void(std::stop_token)> work);
    void endWorkers();

private:
    Session() = default;
    bool connectWait();

    std::unique_ptr<VideoWindow> window_;
    std::atomic<int> connectionState_{-1};
    std::mutex workersMutex_;
    std::jthread workers_[WorkerCount];
};

}  // namespace zel::capture
