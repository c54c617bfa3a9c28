/*
 * Maps names to dispids and checks Invoke calls against a dispinterface description. The
 * description is held by reference, so it must outlive the table. Method names are converted to
 * UTF-16 once in the constructor; parameter names are converted at each lookup.
 */
#include "platform/com/DispatchTable.h"

#include "platform/text/CodePage.h"

namespace zel::com {
namespace {

// Member names are ASCII identifiers; other characters compare exactly.
bool sameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

}  // namespace

DispatchTable::DispatchTable(const ZELTLTYPE &dispinterface) : type_(dispinterface) {
    for (UINT i = 0; i < type_.funcCount; ++i) names_.push_back(text::utf8ToUtf16(type_.funcs[i].name));
}

const ZELTLFUNC *DispatchTable::find(DISPID id) const {
    for (UINT i = 0; i < type_.funcCount; ++i)
        if (type_.funcs[i].memid == id) return &type_.funcs[i];
    return nullptr;
}

HRESULT DispatchTable::idsOfNames(LPOLESTR *names, UINT count, DISPID *ids) const {
    if (!names || !ids) return E_INVALIDARG;
    // Nothing is written to ids when no names are given.
    if (count == 0) return S_OK;
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    const ZELTLFUNC *method = nullptr;
    // The search runs through every method, so when two names match, the later one's dispid
    // stands. A null names[0] matches none.
    for (UINT i = 0; i < type_.funcCount && names[0]; ++i) {
        if (sameName(names_[i], names[0])) {
            method = &type_.funcs[i];
            ids[0] = method->memid;
        }
    }
    HRESULT hr = method ? S_OK : DISP_E_UNKNOWNNAME;
    for (UINT n = 1; n < count; ++n) {
        // Parameters get their index as dispid: for names {Send, Text} on Send(Target, Text),
        // ids[1] is 1. Without a known method, every parameter name stays unknown.
        for (UINT p = 0; method && names[n] && p < method->paramCount; ++p)
            if (method->params[p].name && sameName(text::utf8ToUtf16(method->params[p].name), names[n]))
                ids[n] = DISPID(p);
        if (ids[n] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT DispatchTable::prepare(DISPID id, REFIID riid, WORD flags, DISPPARAMS *params, UINT *argErr,
                               const ZELTLFUNC **method, DispatchArgs &args) const {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    const ZELTLFUNC *found = find(id);
    // Any call that includes DISPATCH_METHOD passes, even with other flags set.
    if (!found || !(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    const HRESULT hr = args.bind(*found, params, argErr);
    if (FAILED(hr)) return hr;
    *method = found;
    return S_OK;
}

}  // namespace zel::com
