/*
 * Keeps one process-wide map from module path to its loaded library, so each server module is
 * opened once and then shared. getClassObject and typeLib take lock_, load the module on demand
 * and look up one export. freeUnused drops each module whose DllCanUnloadNow answers S_OK, and
 * dropping the unique_ptr closes the library. load expects its caller to hold lock_ already.
 */
#include "platform/com/ModuleCache.h"

#include <cstdio>

namespace zel::com {

ModuleCache &ModuleCache::instance() {
    static ModuleCache cache;
    return cache;
}

dl::DynamicLibrary *ModuleCache::load(const std::string &module) {
    // operator[] inserts an empty slot for a path not seen before. A failed load must erase that
    // slot again, or freeUnused would later call function() through the null entry it left.
    auto &slot = modules_[module];
    if (!slot) {
        std::string error;
        slot = dl::DynamicLibrary::load(module, &error);
        if (!slot) {
            std::fprintf(stderr, "COM: cannot load server module %s\n", error.c_str());
            modules_.erase(module);
            return nullptr;
        }
    }
    return slot.get();
}

HRESULT ModuleCache::getClassObject(const std::string &module, REFCLSID clsid, REFIID iid, void **out) {
    LPFNGETCLASSOBJECT get;
    {
        std::lock_guard guard(lock_);
        auto *lib = load(module);
        if (!lib) return CO_E_DLLNOTFOUND;
        get = lib->function<LPFNGETCLASSOBJECT>("DllGetClassObject");
        if (!get) return CO_E_ERRORINDLL;
    }
    // The export is called after the guard is gone, so a server whose DllGetClassObject itself
    // goes through COM can reach this cache again without blocking on lock_.
    return get(clsid, iid, out);
}

HRESULT ModuleCache::typeLib(const std::string &module, const ZELTYPELIB **lib) {
    std::lock_guard guard(lock_);
    auto *loaded = load(module);
    auto get = loaded ? loaded->function<LPFNGETTYPELIB>("DllGetTypeLib") : nullptr;
    *lib = get ? get() : nullptr;
    return *lib ? S_OK : TYPE_E_LIBNOTREGISTERED;
}

void ModuleCache::freeUnused() {
    std::lock_guard guard(lock_);
    for (auto it = modules_.begin(); it != modules_.end();) {
        auto canUnload = it->second->function<LPFNCANUNLOADNOW>("DllCanUnloadNow");
        // A module without DllCanUnloadNow cannot say, so it stays.
        if (canUnload && canUnload() == S_OK) it = modules_.erase(it);
        else ++it;
    }
}

}  // namespace zel::com
