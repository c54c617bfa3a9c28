#pragma once
// The server modules loaded in this process, by host path. A module stays loaded while a
// class object or type library description from it may be in use: it is unloaded only
// when its DllCanUnloadNow answers S_OK (CoFreeUnusedLibraries, the last CoUninitialize).
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/dl/DynamicLibrary.h"
#include "zel/com.h"
#include "zel/export.h"

namespace zel::com {

class ZEL_PLATFORM_API ModuleCache {
public:
    static ModuleCache &instance();

    // CO_E_DLLNOTFOUND when the module cannot be loaded, CO_E_ERRORINDLL when it lacks
    // DllGetClassObject; else the module's own answer.
    HRESULT getClassObject(const std::string &module, REFCLSID clsid, REFIID iid, void **out);
    // TYPE_E_LIBNOTREGISTERED when the module cannot be loaded or exports no DllGetTypeLib.
    HRESULT typeLib(const std::string &module, const ZELTYPELIB **lib);
    void freeUnused();

private:
    dl::DynamicLibrary *load(const std::string &module);  // with the lock held
    std::mutex lock_;
    std::map<std::string, std::unique_ptr<dl::DynamicLibrary>> modules_;
};

}  // namespace zel::com
