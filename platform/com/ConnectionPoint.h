#pragma once
// One outgoing (event) interface of an object: sinks advise and unadvise, and the object
// fires events to all of them through IDispatch::Invoke. The point is part of its object:
// AddRef and Release go to the object (the container), QueryInterface answers
// IConnectionPoint and IUnknown. Made by ConnectionPoints::addConnectionPoint.
#include <mutex>
#include <utility>
#include <vector>

#include "zel/com.h"
#include "zel/export.h"

namespace zel::com {

class ZEL_PLATFORM_API ConnectionPoint final : public IConnectionPoint {
public:
    ConnectionPoint(IConnectionPointContainer &container, const IID &iid);
    ~ConnectionPoint();
    ConnectionPoint(const ConnectionPoint &) = delete;
    ConnectionPoint &operator=(const ConnectionPoint &) = delete;

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return container_.AddRef(); }
    ULONG Release() override { return container_.Release(); }
    HRESULT GetConnectionInterface(IID *iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer **container) override;
    // The sink must answer the event interface's id or IID_IDispatch
    // (CONNECT_E_CANNOTCONNECT otherwise). Cookies start at 1 and are never reused.
    HRESULT Advise(IUnknown *sink, DWORD *cookie) override;
    HRESULT Unadvise(DWORD cookie) override;  // CONNECT_E_NOCONNECTION for an unknown cookie
    HRESULT EnumConnections(IEnumConnections **out) override;

    // Calls every sink advised when the call starts (a sink may unadvise meanwhile) with
    // DISPATCH_METHOD; args are in declaration order, count of them. Sinks' failures do
    // not stop the others; the result is the first failure, or S_OK.
    HRESULT fire(DISPID id, const VARIANT *args, UINT count);
    size_t sinkCount() const;
    const IID &iid() const { return iid_; }

private:
    IConnectionPointContainer &container_;
    const IID iid_;
    mutable std::mutex lock_;
    std::vector<std::pair<DWORD, IDispatch *>> sinks_;
    DWORD nextCookie_ = 1;
};

}  // namespace zel::com
