#pragma once
// The bridge's receiver of the control's Zel_SaveFile events (an IDispatch sink on
// _DZel_CameraEvents). Each event goes to the page as one message; the sink then holds the
// UI thread until the page acknowledges it, as a page's synchronous handler holds the
// control. When no page is there any more, a page that would be deleted after its event
// (b = 1) is moved aside first, so it stays on disk (HeldFiles).
#include <functional>

#include "control/bridge/AckGate.h"
#include "control/bridge/HeldFiles.h"
#include "platform/com/Implements.h"

class QString;

namespace zel::bridge {

class SaveFileSink final : public com::Implements<IDispatch> {
public:
    using Deliver = std::function<void(uint64_t seq, QString message)>;

    SaveFileSink(AckGate &gate, bool deleteAfter, Deliver deliver)
        : gate_(gate), deleteAfter_(deleteAfter), deliver_(std::move(deliver)) {}

    uint64_t events() const { return events_; }
    HeldFiles &held() { return held_; }

    HRESULT GetTypeInfoCount(UINT *count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo **info) override;
    HRESULT GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS *params, VARIANT *, EXCEPINFO *, UINT *) override;

private:
    IUnknown *interfaceFor(REFIID iid) override;

    AckGate &gate_;
    bool deleteAfter_;
    Deliver deliver_;
    HeldFiles held_;
    uint64_t events_ = 0;
};

}  // namespace zel::bridge
