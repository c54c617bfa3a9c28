#pragma once
// The reference count and QueryInterface rules of a server object. An object starts with
// one reference (its creator's) and deletes itself when the last one goes. QueryInterface
// answers what interfaceFor() returns: the same pointer for IID_IUnknown every time (the
// object's identity), E_NOINTERFACE (and a null *out) for anything else it lacks.
// While it lives it keeps its module loaded (ServerModule::canUnloadNow).
//
// Servers do not derive from Object directly but from Implements<Interfaces...>.
#include <atomic>

#include "zel/com.h"
#include "zel/export.h"

namespace zel::com {

class ServerModule;

class ZEL_PLATFORM_API Object {
public:
    Object(const Object &) = delete;
    Object &operator=(const Object &) = delete;

protected:
    explicit Object(ServerModule *module = nullptr);
    virtual ~Object();

    ULONG addRef();
    ULONG release();
    HRESULT query(REFIID iid, void **out);

    // The interface pointer for iid, without a reference added; null when not offered.
    // IID_IUnknown must always give the same pointer.
    virtual IUnknown *interfaceFor(REFIID iid) = 0;

private:
    std::atomic<ULONG> refs_{1};
    ServerModule *module_;
};

}  // namespace zel::com
