/*
 * Counts an object's references atomically. Through its constructor and destructor it also holds
 * one lock on its ServerModule for the object's whole life, so the module cannot answer S_OK to
 * DllCanUnloadNow while the object exists.
 */
#include "platform/com/Object.h"

#include "platform/com/ServerModule.h"

namespace zel::com {

Object::Object(ServerModule *module) : module_(module) {
    if (module_) module_->lock();
}

Object::~Object() {
    if (module_) module_->unlock();
}

ULONG Object::addRef() { return ++refs_; }

ULONG Object::release() {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT Object::query(REFIID iid, void **out) {
    if (!out) return E_POINTER;
    IUnknown *found = interfaceFor(iid);
    *out = found;
    if (!found) return E_NOINTERFACE;
    found->AddRef();
    return S_OK;
}

}  // namespace zel::com
