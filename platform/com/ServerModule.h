#pragma once
// One in-process server module: its classes, its type library, and the count of its live
// objects and locks. A module defines one ServerModule as a static object and forwards
// its exports to it:
//
//   static zel::com::ServerModule module({{&CLSID_Thing, thingRegistration,
//       [](REFIID iid, void **out) { return zel::com::createInstance<Thing>(iid, out, &module); }}},
//       &typeLibrary);
//   extern "C" HRESULT DllGetClassObject(REFCLSID c, REFIID i, void **o) { return module.getClassObject(c, i, o); }
//   extern "C" HRESULT DllCanUnloadNow() { return module.canUnloadNow(); }
//   extern "C" HRESULT DllRegisterServer() { return module.registerServer(); }
//   extern "C" HRESULT DllUnregisterServer() { return module.unregisterServer(); }
//   extern "C" const ZELTYPELIB *DllGetTypeLib() { return &typeLibrary; }
#include <atomic>
#include <vector>

#include "platform/com/ClassFactory.h"
#include "zel/export.h"

namespace zel::com {

class ZEL_PLATFORM_API ServerModule {
public:
    struct Class {
        const CLSID *clsid;
        ZELCLASSREG registration;  // registration.clsid may stay null: clsid is used
        ClassFactory::Creator create;
    };
    explicit ServerModule(std::vector<Class> classes, const ZELTYPELIB *typeLib = nullptr);

    // A ClassFactory for a class of this module; CLASS_E_CLASSNOTAVAILABLE for others.
    HRESULT getClassObject(REFCLSID clsid, REFIID iid, void **out);
    // S_OK when no object of the module lives and no LockServer holds it, else S_FALSE.
    HRESULT canUnloadNow() const { return locks_ == 0 ? S_OK : S_FALSE; }

    // Registers the type library (when there is one), then every class, with this
    // module's path (found from the address of this object, so it must be a static object
    // of the module). A type library that cannot be registered gives SELFREG_E_TYPELIB and
    // registers no class; a class that cannot be registered gives SELFREG_E_CLASS.
    HRESULT registerServer();
    // Unregisters the type library by id and version (SELFREG_E_TYPELIB when that fails),
    // then every class (SELFREG_E_CLASS).
    HRESULT unregisterServer();

    void lock() { ++locks_; }
    void unlock() { --locks_; }
    const ZELTYPELIB *typeLib() const { return typeLib_; }

private:
    std::vector<Class> classes_;
    const ZELTYPELIB *typeLib_;
    std::atomic<long> locks_{0};
};

}  // namespace zel::com
