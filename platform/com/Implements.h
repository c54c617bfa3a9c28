#pragma once
// A server object implementing the interfaces I... (IDispatch, IObjectSafety, the mixins
// Dispatcher and ConnectionPoints, ...): one IUnknown for all of them, reference counted
// by Object. The class says which pointer answers which IID:
//
//   class Thing final : public Implements<Dispatcher, ConnectionPoints, IObjectSafety> {
//       IUnknown *interfaceFor(REFIID iid) override {
//           if (iid == IID_IUnknown || isDispatchIid(iid)) return static_cast<Dispatcher *>(this);
//           if (iid == IID_IConnectionPointContainer) return static_cast<ConnectionPoints *>(this);
//           if (iid == IID_IObjectSafety) return static_cast<IObjectSafety *>(this);
//           return nullptr;
//       }
//   };
//   HRESULT hr = createInstance<Thing>(iid, out, &module);
#include <new>
#include <utility>

#include "platform/com/Object.h"

namespace zel::com {

template <class... I>
class Implements : public I..., public Object {
public:
    HRESULT QueryInterface(REFIID iid, void **out) override { return query(iid, out); }
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }

protected:
    explicit Implements(ServerModule *module = nullptr) : Object(module) {}
};

// Makes a T (constructed from args) and asks it for iid; the new object goes away again
// when it lacks iid. E_OUTOFMEMORY when it cannot be made.
template <class T, class... A>
HRESULT createInstance(REFIID iid, void **out, A &&...args) {
    if (!out) return E_POINTER;
    *out = nullptr;
    T *object = new (std::nothrow) T(std::forward<A>(args)...);
    if (!object) return E_OUTOFMEMORY;
    const HRESULT hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
}

}  // namespace zel::com
