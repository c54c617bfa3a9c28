// The process side of COM: per-thread initialisation, creating objects of registered
// classes and turning ProgIDs and GUID strings into class ids.
#include <atomic>

#include "platform/com/Bstr.h"
#include "platform/com/GuidText.h"
#include "platform/com/ModuleCache.h"
#include "platform/com/Registry.h"

namespace {

// Counts the CoInitializeEx calls on this thread. Only a thread's first call adds it to
// initialisedThreads.
thread_local int threadInits = 0;
std::atomic<int> initialisedThreads{0};

std::string classKey(const CLSID &clsid) { return "CLSID\\" + zel::com::guidToText(clsid); }

}  // namespace

extern "C" {

HRESULT CoInitializeEx(LPVOID, DWORD) {
    // A repeat call on a thread that is already initialised gives S_FALSE; the threading argument
    // is ignored.
    if (threadInits++ > 0) return S_FALSE;
    ++initialisedThreads;
    return S_OK;
}

HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize(void) {
    // A call on a thread that was never initialised does nothing. A thread's last matching call
    // lowers the process count, and the last thread to leave runs freeUnused. For example, with
    // two threads initialised, freeUnused runs only when the second one fully uninitialises.
    if (threadInits == 0 || --threadInits > 0) return;
    if (--initialisedThreads == 0) zel::com::ModuleCache::instance().freeUnused();
}

void CoFreeUnusedLibraries(void) { zel::com::ModuleCache::instance().freeUnused(); }

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, LPVOID, REFIID iid, LPVOID *out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (threadInits == 0) return CO_E_NOTINITIALIZED;
    // Only in-process servers are served, so a context without CLSCTX_INPROC_SERVER finds no
    // class.
    if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
    const auto module = zel::com::Registry::value(classKey(clsid), "InprocServer32");
    // The class's InprocServer32 value is the module path handed to the cache, which loads the
    // module on first use.
    if (!module || module->empty()) return REGDB_E_CLASSNOTREG;
    return zel::com::ModuleCache::instance().getClassObject(*module, clsid, iid, out);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown *outer, DWORD context, REFIID iid, LPVOID *out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    IClassFactory *factory = nullptr;
    HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void **>(&factory));
    if (FAILED(hr)) return hr;
    hr = factory->CreateInstance(outer, iid, out);
    // The factory reference is released whether or not CreateInstance succeeded; an object that
    // was made holds its own references.
    factory->Release();
    return hr;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID *clsid) {
    if (!progId || !clsid) return E_INVALIDARG;
    const std::string name = zel::com::Bstr(std::u16string_view(progId)).toUtf8();
    const auto text = zel::com::Registry::value("ProgID\\" + name, "CLSID");
    const auto parsed = text ? zel::com::guidFromText(*text) : std::nullopt;
    // An empty name, or one containing a backslash (which would name a key below "ProgID\"), is
    // refused along with a missing or unparseable value.
    if (!parsed || name.empty() || name.find('\\') != std::string::npos) return CO_E_CLASSSTRING;
    *clsid = *parsed;
    return S_OK;
}

HRESULT IIDFromString(LPCOLESTR text, IID *iid) {
    if (!text || !iid) return E_INVALIDARG;
    const std::u16string_view wide(text);
    std::string narrow;
    // Only ASCII can appear in a GUID string, so every other character is turned into '?'.
    for (const char16_t c : wide) narrow += c < 0x80 ? char(c) : '?';
    const auto parsed = narrow.starts_with('{') ? zel::com::guidFromText(narrow) : std::nullopt;
    if (!parsed) return E_INVALIDARG;
    *iid = *parsed;
    return S_OK;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID *clsid) {
    if (!text || !clsid) return E_INVALIDARG;
    // Text that does not start with '{' is taken as a ProgID.
    if (text[0] != u'{') return CLSIDFromProgID(text, clsid);
    return SUCCEEDED(IIDFromString(text, clsid)) ? S_OK : CO_E_CLASSSTRING;
}

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size) {
    const std::string text = zel::com::guidToText(guid);
    // Returns 0 for a null or too-small buffer. On success the count includes the terminator.
    if (!buffer || size < int(text.size()) + 1) return 0;
    for (size_t i = 0; i < text.size(); ++i) buffer[i] = OLECHAR(text[i]);
    buffer[text.size()] = 0;
    return int(text.size()) + 1;
}

}  // extern "C"
