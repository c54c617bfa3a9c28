// Type libraries: a module describes its library in a ZELTYPELIB and exports it as
// DllGetTypeLib; registering stores where that module is, so hosts can read the facts.
#include <cstdio>
#include <set>
#include <string>

#include "platform/com/GuidText.h"
#include "platform/com/ModuleCache.h"
#include "platform/com/Registry.h"
#include "platform/files/NameMatch.h"

using zel::com::guidToText;
using zel::com::Registry;
using zel::ini::IniDocument;

namespace {

bool present(const char *s) { return s && *s; }

// Lowercases ASCII only, so names that differ only in case count as duplicates whatever the
// locale.
std::string lower(std::string s) {
    for (char &c : s) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// Versions are written in hexadecimal, for example 2.16 gives "2.10", so the keys that are written
// and the keys that are read match.
std::string versionText(WORD major, WORD minor) {
    char text[16];
    std::snprintf(text, sizeof text, "%x.%x", major, minor);
    return text;
}

// Gives keys such as "TypeLib\{libid}\1.0", one key for each library version.
std::string libraryKey(const GUID &libid, WORD major, WORD minor) {
    return "TypeLib\\" + guidToText(libid) + "\\" + versionText(major, minor);
}

// Only dispatch interfaces and coclasses are accepted, and any other kind fails the library. A
// dispatch interface needs unique DISPIDs and names that are unique ignoring case. A coclass may
// implement only dispatch interfaces of the same library, found by name.
bool validType(const ZELTYPELIB &lib, const ZELTLTYPE &type) {
    if (!present(type.name) || !type.guid) return false;
    if (type.kind == TKIND_DISPATCH) {
        // A non-zero count with a null array is refused, so the loop never reads through null.
        if (type.funcCount && !type.funcs) return false;
        std::set<DISPID> ids;
        std::set<std::string> names;
        for (UINT i = 0; i < type.funcCount; ++i) {
            const ZELTLFUNC &f = type.funcs[i];
            if (!present(f.name) || !ids.insert(f.memid).second || !names.insert(lower(f.name)).second) return false;
            if (f.paramCount && !f.params) return false;
        }
        return true;
    }
    if (type.kind == TKIND_COCLASS) {
        if (type.implTypeCount && !type.implTypes) return false;
        for (UINT i = 0; i < type.implTypeCount; ++i) {
            const ZELTLTYPE *impl = ZelFindType(&lib, type.implTypes[i].typeName);
            if (!impl || impl->kind != TKIND_DISPATCH) return false;
        }
        return true;
    }
    return false;
}

}  // namespace

extern "C" {

// Searches by name in order, ignoring case and skipping nameless entries, and returns the first
// match.
const ZELTLTYPE *ZelFindType(const ZELTYPELIB *lib, const char *name) {
    if (!lib || !name || !lib->types) return nullptr;
    for (UINT i = 0; i < lib->typeCount; ++i)
        if (lib->types[i].name && zel::files::equalNoCase(lib->types[i].name, name)) return &lib->types[i];
    return nullptr;
}

HRESULT ZelValidateTypeLib(const ZELTYPELIB *lib) {
    if (!lib || !present(lib->name) || !lib->libid || (lib->typeCount && !lib->types)) return TYPE_E_INVALIDSTATE;
    std::set<std::string> names;
    for (UINT i = 0; i < lib->typeCount; ++i) {
        // Type names must be unique ignoring case, because ZelFindType looks them up that way and
        // would only ever reach the first of two equal names.
        if (!validType(*lib, lib->types[i]) || !names.insert(lower(lib->types[i].name)).second)
            return TYPE_E_INVALIDSTATE;
    }
    return S_OK;
}

HRESULT ZelRegisterTypeLib(const ZELTYPELIB *lib, const char *modulePath) {
    if (FAILED(ZelValidateTypeLib(lib)) || !present(modulePath)) return TYPE_E_INVALIDSTATE;
    const std::string key = libraryKey(*lib->libid, lib->majorVersion, lib->minorVersion);
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> sections;
    // The library key records the name, the LCID and the module path that ZelLoadRegTypeLib later
    // loads.
    sections.push_back({key, {{"Name", lib->name}, {"LCID", std::to_string(lib->lcid)}, {"Module", modulePath}}});
    if (present(lib->helpString)) sections.back().second.emplace_back("HelpString", lib->helpString);
    if (present(lib->helpFile)) sections.back().second.emplace_back("HelpFile", lib->helpFile);
    for (UINT i = 0; i < lib->typeCount; ++i) {
        const ZELTLTYPE &type = lib->types[i];
        // Only dispatch interfaces get an Interface key; coclasses get no key here.
        if (type.kind != TKIND_DISPATCH) continue;
        sections.push_back({"Interface\\" + guidToText(*type.guid),
                            {{"Name", type.name},
                             {"TypeLib", guidToText(*lib->libid)},
                             {"Version", versionText(lib->majorVersion, lib->minorVersion)}}});
    }
    // Everything is checked before update runs, so a value the file cannot hold fails the call
    // with nothing written.
    for (const auto &[section, values] : sections)
        for (const auto &[name, value] : values)
            if (!IniDocument::storable(section, name, value)) return TYPE_E_INVALIDSTATE;

    std::string error;
    const bool stored = Registry::update(
        [&](IniDocument &doc) {
            for (const auto &[section, values] : sections) {
                // Each section is cleared before it is filled, so stale values from an earlier
                // registration of the same key go.
                Registry::removeTree(doc, section);
                for (const auto &[name, value] : values) doc.set(section, name, value);
            }
            return true;
        },
        &error);
    if (stored) return S_OK;
    std::fprintf(stderr, "COM: %s\n", error.c_str());
    return TYPE_E_REGISTRYACCESS;
}

HRESULT ZelUnRegisterTypeLib(REFGUID libid, WORD major, WORD minor) {
    const std::string key = libraryKey(libid, major, minor);
    const std::string id = guidToText(libid), version = versionText(major, minor);
    bool found = false;
    std::string error;
    const bool stored = Registry::update(
        [&](IniDocument &doc) {
            // Without a Module value this version counts as unregistered. Returning false writes
            // nothing, and found stays false, which gives TYPE_E_LIBNOTREGISTERED.
            if (!doc.value(key, "Module")) return false;
            found = true;
            Registry::removeTree(doc, key);
            // Interface keys are found by the owner they record, since only the libid and version
            // are known here. The libid is compared ignoring case and the version text exactly, so
            // interfaces of other versions of the same library stay.
            for (const auto &section : doc.sectionNames()) {
                const auto owner = doc.value(section, "TypeLib");
                if (section.starts_with("Interface\\") && owner && zel::files::equalNoCase(*owner, id) &&
                    doc.value(section, "Version") == version)
                    doc.removeSection(section);
            }
            return true;
        },
        &error);
    if (!stored) {
        std::fprintf(stderr, "COM: %s\n", error.c_str());
        return TYPE_E_REGISTRYACCESS;
    }
    return found ? S_OK : TYPE_E_LIBNOTREGISTERED;
}

HRESULT ZelLoadRegTypeLib(REFGUID libid, WORD major, WORD minor, const ZELTYPELIB **lib) {
    if (!lib) return E_POINTER;
    *lib = nullptr;
    const auto module = Registry::value(libraryKey(libid, major, minor), "Module");
    if (!module) return TYPE_E_LIBNOTREGISTERED;
    const ZELTYPELIB *found = nullptr;
    // The module stays in the cache, so the returned description stays readable until freeUnused
    // unloads the module.
    const HRESULT hr = zel::com::ModuleCache::instance().typeLib(*module, &found);
    if (FAILED(hr)) return hr;
    // The module's own description must match the id and version that were asked for, so a path
    // that now holds another library or version is not handed out.
    if (!found->libid || *found->libid != libid || found->majorVersion != major || found->minorVersion != minor)
        return TYPE_E_LIBNOTREGISTERED;
    *lib = found;
    return S_OK;
}

}  // extern "C"
