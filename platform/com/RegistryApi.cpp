// The registry file's C interface: raw values, and the values a class registers.
#include <dlfcn.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/com/GuidText.h"
#include "platform/com/Registry.h"

using zel::com::Registry;
using zel::ini::IniDocument;

namespace {

// Whenever size is given, *size becomes the length including the terminator, for example 5 for
// "abcd". E_OUTOFMEMORY with nothing copied means the buffer was null or too small, so a caller
// can first ask with a null buffer.
HRESULT copyOut(const std::string &text, char *buffer, DWORD *size) {
    if (!size) return E_POINTER;
    const DWORD needed = DWORD(text.size() + 1);
    const bool fits = buffer && *size >= needed;
    *size = needed;
    if (!fits) return E_OUTOFMEMORY;
    std::memcpy(buffer, text.c_str(), needed);
    return S_OK;
}

HRESULT store(const std::function<bool(IniDocument &)> &change) {
    std::string error;
    if (Registry::update(change, &error)) return S_OK;
    std::fprintf(stderr, "COM: %s\n", error.c_str());
    // Every failed write maps to REGDB_E_WRITEREGDB; the detail goes only to stderr.
    return REGDB_E_WRITEREGDB;
}

std::string classKey(const CLSID &clsid) { return "CLSID\\" + zel::com::guidToText(clsid); }
std::string text(const char *s) { return s ? s : ""; }

}  // namespace

extern "C" {

HRESULT ZelRegSetValue(const char *key, const char *name, const char *value) {
    // Values the INI format cannot hold are refused as E_INVALIDARG before any lock is taken or
    // file read.
    if (!key || !name || !value || !IniDocument::storable(key, name, value)) return E_INVALIDARG;
    // The result of set is returned as the change's answer, so it decides whether the file is
    // rewritten.
    return store([&](IniDocument &doc) { return doc.set(key, name, value); });
}

HRESULT ZelRegGetValue(const char *key, const char *name, char *buffer, DWORD *size) {
    if (!key || !name) return E_INVALIDARG;
    const auto value = Registry::value(key, name);
    // A missing key or name gives E_FAIL, which is distinct from the E_OUTOFMEMORY of a buffer
    // that is too small.
    if (!value) return E_FAIL;
    return copyOut(*value, buffer, size);
}

HRESULT ZelRegDeleteKey(const char *key) {
    if (!key || !*key) return E_INVALIDARG;
    return store([&](IniDocument &doc) {
        Registry::removeTree(doc, key);
        return true;
    });
}

// size is taken by value here, so a buffer that is too small gives E_OUTOFMEMORY and the needed
// length does not reach the caller.
HRESULT ZelRegistryPath(char *buffer, DWORD size) { return copyOut(Registry::path(), buffer, &size); }

HRESULT ZelModulePath(const void *address, char *buffer, DWORD size) {
    Dl_info info{};
    // dladdr maps any address inside a loaded object to the file it was loaded from. realpath then
    // makes that path absolute, with links followed.
    if (!address || !dladdr(address, &info) || !info.dli_fname) return E_INVALIDARG;
    char resolved[PATH_MAX];
    if (!realpath(info.dli_fname, resolved)) return E_FAIL;
    return copyOut(resolved, buffer, &size);
}

HRESULT ZelRegisterClass(const ZELCLASSREG *reg, const char *modulePath) {
    if (!reg || !reg->clsid || !modulePath || !*modulePath) return E_INVALIDARG;
    const std::string key = classKey(*reg->clsid);
    const std::string clsid = zel::com::guidToText(*reg->clsid);
    // InprocServer32 comes first and is always present. The optional values follow, and add skips
    // empty strings, so an unset field leaves no line.
    std::vector<std::pair<std::string, std::string>> values{{"InprocServer32", modulePath}};
    auto add = [&](const char *name, const std::string &value) {
        if (!value.empty()) values.emplace_back(name, value);
    };
    add("ProgID", text(reg->progId));
    add("Name", text(reg->userTypeName));
    add("ThreadingModel", text(reg->threadingModel));
    if (reg->typeLib) {
        add("TypeLib", zel::com::guidToText(*reg->typeLib));
        char version[16];
        // The version is written in hexadecimal, for example major 1 and minor 10 give "1.a". This
        // is the same form TypeLibRegistry uses in its keys.
        std::snprintf(version, sizeof version, "%x.%x", reg->typeLibMajor, reg->typeLibMinor);
        add("Version", version);
    }
    if (reg->miscStatus) add("MiscStatus", std::to_string(reg->miscStatus));
    if (reg->toolboxBitmap) add("ToolboxBitmap32", std::string(modulePath) + "," + std::to_string(reg->toolboxBitmap));
    if (reg->control) add("Control", "1");
    if (reg->insertable) add("Insertable", "1");
    const std::string progKey = "ProgID\\" + text(reg->progId);
    // Every value, and the ProgID entries, is checked before store runs, so one rejected value
    // leaves the whole registration unwritten.
    for (const auto &[name, value] : values)
        if (!IniDocument::storable(key, name, value)) return E_INVALIDARG;
    // A ProgID that is given but empty is refused; a null one just skips the ProgID key.
    if (reg->progId &&
        (!*reg->progId || !IniDocument::storable(progKey, "CLSID", clsid) ||
         (reg->userTypeName && *reg->userTypeName && !IniDocument::storable(progKey, "Name", reg->userTypeName))))
        return E_INVALIDARG;

    return store([&](IniDocument &doc) {
        // Clearing the class key first drops values left by an earlier registration that this one
        // no longer sets.
        Registry::removeTree(doc, key);
        for (const auto &[name, value] : values) doc.set(key, name, value);
        if (reg->progId) {
            // The ProgID key is rewritten to point at this class even when another class held it.
            Registry::removeTree(doc, progKey);
            doc.set(progKey, "CLSID", clsid);
            if (reg->userTypeName && *reg->userTypeName) doc.set(progKey, "Name", reg->userTypeName);
        }
        return true;
    });
}

HRESULT ZelUnregisterClass(REFCLSID clsid) {
    const std::string key = classKey(clsid);
    return store([&](IniDocument &doc) {
        // The ProgID has to be read from the class key before that key is removed, since
        // afterwards nothing leads to it.
        const auto progId = doc.value(key, "ProgID");
        if (progId) {
            const std::string progKey = "ProgID\\" + *progId;
            const auto target = doc.value(progKey, "CLSID");
            const auto parsed = target ? zel::com::guidFromText(*target) : std::nullopt;
            // A ProgID taken over by another class since stays with that class.
            if (parsed && *parsed == clsid) Registry::removeTree(doc, progKey);
        }
        Registry::removeTree(doc, key);
        return true;
    });
}

}  // extern "C"
