/*
 * Each CreateInstance call passes the interface id and out pointer to the stored creator, and
 * LockServer forwards to the module's lock count.
 */
#include "platform/com/ClassFactory.h"

#include "platform/com/ServerModule.h"

namespace zel::com {

ClassFactory::ClassFactory(ServerModule *module, Creator create)
    : Implements(module), module_(module), create_(std::move(create)) {}

HRESULT ClassFactory::CreateInstance(IUnknown *outer, REFIID iid, void **out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return create_(iid, out);
}

HRESULT ClassFactory::LockServer(BOOL lock) {
    // Without a module the call still succeeds and changes nothing.
    if (module_) lock ? module_->lock() : module_->unlock();
    return S_OK;
}

IUnknown *ClassFactory::interfaceFor(REFIID iid) {
    return iid == IID_IUnknown || iid == IID_IClassFactory ? static_cast<IClassFactory *>(this) : nullptr;
}

}  // namespace zel::com
