/*
 * Runs one capture session on the UI thread: it creates the control by ProgID, requires it to pass
 * the scripting-safety check, attaches a SaveFileSink to the control's event connection point and
 * calls DoModal through IDispatch. Afterwards it detaches the sink, restores held files and
 * reports the outcome. Every exit reports through a queued call to sessionEnded and each event
 * through a queued deliverEvent, so both run on the server's thread.
 */
#include "control/bridge/SessionRunner.h"

#include <QMetaObject>
#include <cstdio>
#include <optional>
#include <string>

#include "Zel_Camera.h"
#include "control/bridge/BridgeServer.h"
#include "control/bridge/SaveFileSink.h"
#include "control/bridge/ScriptingSafety.h"
#include "platform/com/HresultText.h"

namespace zel::bridge {

namespace {

// Releases a COM pointer when it goes out of scope.
template <class T>
struct Ref {
    T *p = nullptr;
    ~Ref() {
        if (p) p->Release();
    }
    // Meant for a Ref that holds nothing yet: a pointer already held would be overwritten without
    // Release.
    void **out() { return reinterpret_cast<void **>(&p); }
};

HRESULT doModal(IDispatch *control, long a, long b) {
    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[0].vt = VT_I4;  // last argument first
    args[0].lVal = b;
    args[1].vt = VT_I4;
    args[1].lVal = a;
    // There are no named arguments, so the order set above is the order DoModal receives.
    DISPPARAMS params{args, nullptr, 2, 0};
    return control->Invoke(DISPID_ZEL_DOMODAL, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                           nullptr, nullptr);
}

}  // namespace

void SessionRunner::run(int a, int b) {
    // The server pointer is copied into each lambda so the queued calls need nothing from this
    // runner after run returns.
    BridgeServer *server = server_;
    // Every exit below goes through end exactly once, so the server always hears how the session
    // finished.
    const auto end = [server](std::optional<std::string> error, uint64_t events) {
        QMetaObject::invokeMethod(
            server, [server, error, events] { server->sessionEnded(error, events); }, Qt::QueuedConnection);
    };

    // a page that left before its session began gets no dialog on the desktop
    if (!gate_.pagePresent()) return end("the page went away before the session started", 0);

    CLSID clsid{};
    Ref<IDispatch> control;
    HRESULT hr = CLSIDFromProgID(u"" ZEL_CAMERA_PROGID, &clsid);
    if (SUCCEEDED(hr)) hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, control.out());
    if (FAILED(hr) || !control.p)
        return end("the capture control " ZEL_CAMERA_PROGID " could not be created (" + com::hresultText(hr) + ")", 0);
    if (auto refusal = scriptingRefusal(control.p)) return end(refusal, 0);

    // b == 1 is the delete-after-each-event mode, the only one in which unacknowledged files are
    // held.
    SaveFileSink *sink = new SaveFileSink(gate_, b == 1, [server](uint64_t seq, QString message) {
        QMetaObject::invokeMethod(
            server, [server, seq, message = std::move(message)] { server->deliverEvent(seq, message); },
            Qt::QueuedConnection);
    });
    Ref<IConnectionPointContainer> container;
    Ref<IConnectionPoint> point;
    DWORD cookie = 0;
    hr = control.p->QueryInterface(IID_IConnectionPointContainer, container.out());
    if (SUCCEEDED(hr)) hr = container.p->FindConnectionPoint(DIID__DZel_CameraEvents, &point.p);
    if (SUCCEEDED(hr)) hr = point.p->Advise(static_cast<IDispatch *>(sink), &cookie);
    if (FAILED(hr)) {
        // The sink is dropped with Release here, as on the normal path.
        sink->Release();
        return end("the capture control's events could not be received (" + com::hresultText(hr) + ")", 0);
    }

    hr = doModal(control.p, a, b);

    // The sink is detached before held files go back, so no further event reaches it while they
    // are restored.
    point.p->Unadvise(cookie);
    for (const std::string &stuck : sink->held().restore())
        std::fprintf(stderr, "zel-camera-host: a page could not get its name back and stays as %s\n", stuck.c_str());
    // The count is read before Release, which may destroy the sink.
    const uint64_t events = sink->events();
    sink->Release();
    // A failed DoModal still reports how many events were received.
    if (FAILED(hr)) return end("DoModal failed (" + com::hresultText(hr) + ")", events);
    end(std::nullopt, events);
}

}  // namespace zel::bridge
