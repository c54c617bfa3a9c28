/*
 * Serves a module's exports from its table of classes. getClassObject matches the CLSID and hands
 * out a ClassFactory that is tied to this module. Registration writes the type library first and
 * then each class, all under the module's own path.
 */
#include "platform/com/ServerModule.h"

#include <climits>

namespace zel::com {

ServerModule::ServerModule(std::vector<Class> classes, const ZELTYPELIB *typeLib)
    : classes_(std::move(classes)), typeLib_(typeLib) {}

HRESULT ServerModule::getClassObject(REFCLSID clsid, REFIID iid, void **out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    for (const auto &c : classes_)
        if (*c.clsid == clsid) return createInstance<ClassFactory>(iid, out, this, c.create);
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ServerModule::registerServer() {
    char path[PATH_MAX];
    // this lies in the module's static data, so ZelModulePath resolves its address to the module's
    // file.
    if (FAILED(ZelModulePath(this, path, sizeof path))) return SELFREG_E_CLASS;
    if (typeLib_ && FAILED(ZelRegisterTypeLib(typeLib_, path))) return SELFREG_E_TYPELIB;
    for (const auto &c : classes_) {
        ZELCLASSREG reg = c.registration;
        // The table's clsid is copied in because the registration record's own clsid may be null.
        reg.clsid = c.clsid;
        if (FAILED(ZelRegisterClass(&reg, path))) return SELFREG_E_CLASS;
    }
    return S_OK;
}

HRESULT ServerModule::unregisterServer() {
    if (typeLib_ && FAILED(ZelUnRegisterTypeLib(*typeLib_->libid, typeLib_->majorVersion, typeLib_->minorVersion)))
        return SELFREG_E_TYPELIB;
    for (const auto &c : classes_)
        if (FAILED(ZelUnregisterClass(*c.clsid))) return SELFREG_E_CLASS;
    return S_OK;
}

}  // namespace zel::com
