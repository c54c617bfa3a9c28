/*
 * Keeps a list of cookie and sink pairs under a mutex. Advise adds to it, Unadvise removes from
 * it, and fire and EnumConnections copy it under the lock and work on the copy. Each stored sink
 * holds the reference its QueryInterface returned, which is released on Unadvise or when the point
 * is destroyed.
 */
#include "platform/com/ConnectionPoint.h"

#include "platform/com/Enumerator.h"

namespace zel::com {

ConnectionPoint::ConnectionPoint(IConnectionPointContainer &container, const IID &iid)
    : container_(container), iid_(iid) {}

ConnectionPoint::~ConnectionPoint() {
    for (auto &[cookie, sink] : sinks_) sink->Release();
}

HRESULT ConnectionPoint::QueryInterface(REFIID iid, void **out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IConnectionPoint) return E_NOINTERFACE;
    *out = static_cast<IConnectionPoint *>(this);
    AddRef();
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionInterface(IID *iid) {
    if (!iid) return E_POINTER;
    *iid = iid_;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer **container) {
    if (!container) return E_POINTER;
    *container = &container_;
    container_.AddRef();
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown *sink, DWORD *cookie) {
    if (!cookie) return E_POINTER;
    *cookie = 0;
    if (!sink) return E_POINTER;
    void *events = nullptr;
    // The reference this QueryInterface returns is the one kept in the list. The lock is taken
    // only afterwards, so the sink's code never runs under it.
    if (FAILED(sink->QueryInterface(iid_, &events)) && FAILED(sink->QueryInterface(IID_IDispatch, &events)))
        return CONNECT_E_CANNOTCONNECT;
    std::lock_guard guard(lock_);
    *cookie = nextCookie_++;
    sinks_.emplace_back(*cookie, static_cast<IDispatch *>(events));
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie) {
    IDispatch *sink = nullptr;
    {
        std::lock_guard guard(lock_);
        for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
            if (it->first == cookie) {
                sink = it->second;
                sinks_.erase(it);
                break;
            }
        }
    }
    if (!sink) return CONNECT_E_NOCONNECTION;
    sink->Release();  // outside the lock: the sink may call back
    return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections **out) {
    if (!out) return E_POINTER;
    std::vector<CONNECTDATA> items;
    {
        std::lock_guard guard(lock_);
        // This is a snapshot taken under the lock; the enumerator adds its own reference to each
        // sink.
        for (auto &[cookie, sink] : sinks_) items.push_back({sink, cookie});
    }
    return createInstance<Enumerator<IEnumConnections, CONNECTDATA>>(
        IID_IEnumConnections, reinterpret_cast<void **>(out), IID_IEnumConnections, std::move(items));
}

HRESULT ConnectionPoint::fire(DISPID id, const VARIANT *args, UINT count) {
    std::vector<IDispatch *> sinks;
    {
        std::lock_guard guard(lock_);
        for (auto &[cookie, sink] : sinks_) {
            // Each sink is AddRef'd under the lock, so a sink unadvised during the calls stays
            // alive until its own Release below.
            sink->AddRef();
            sinks.push_back(sink);
        }
    }
    // DISPPARAMS holds the arguments last first; the variants are shared, not copied, so
    // by-reference arguments reach every sink.
    std::vector<VARIANT> reversed(args, args + count);
    // Swaps the ends toward the middle: for three arguments a, b, c only i = 0 runs, giving c, b,
    // a.
    for (UINT i = 0; i < count / 2; ++i) std::swap(reversed[i], reversed[count - 1 - i]);
    HRESULT first = S_OK;
    for (IDispatch *sink : sinks) {
        // All sinks share the one reversed array, and no result, exception info or argument error
        // is asked for.
        DISPPARAMS params{count ? reversed.data() : nullptr, nullptr, count, 0};
        const HRESULT hr =
            sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
        if (FAILED(hr) && SUCCEEDED(first)) first = hr;
        sink->Release();
    }
    return first;
}

size_t ConnectionPoint::sinkCount() const {
    std::lock_guard guard(lock_);
    return sinks_.size();
}

}  // namespace zel::com
