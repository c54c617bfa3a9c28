// VARIANT life cycle: what a variant owns is a BSTR or one reference to an interface;
// by-reference variants own nothing.
#include <cstring>

#include "zel/com.h"

extern "C" {

// Every byte is zeroed so no stale pointer survives, and then VT_EMPTY is set explicitly.
void VariantInit(VARIANTARG *v) {
    std::memset(v, 0, sizeof *v);
    v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG *v) {
    if (!v) return E_INVALIDARG;
    switch (v->vt) {
    case VT_BSTR: SysFreeString(v->bstrVal); break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
        if (v->punkVal) v->punkVal->Release();
        break;
    default:
        // Types above VT_UINT, other than VT_HRESULT, are refused and the variant is left as it
        // was. Masking with VT_TYPEMASK lets the VT_BYREF forms of accepted types through without
        // releasing anything.
        if ((v->vt & VT_TYPEMASK) > VT_UINT && (v->vt & VT_TYPEMASK) != VT_HRESULT) return DISP_E_BADVARTYPE;
        break;
    }
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG *to, const VARIANTARG *from) {
    if (!to || !from) return E_INVALIDARG;
    if (to == from) return S_OK;
    // The copy takes its own BSTR or reference before to is cleared. If clearing to fails, the
    // copy is released and to keeps its old value.
    VARIANT copy = *from;
    if (from->vt == VT_BSTR && from->bstrVal) {
        copy.bstrVal = SysAllocStringLen(from->bstrVal, SysStringLen(from->bstrVal));
        if (!copy.bstrVal) return E_OUTOFMEMORY;
    } else if ((from->vt == VT_UNKNOWN || from->vt == VT_DISPATCH) && from->punkVal) {
        from->punkVal->AddRef();
    }
    const HRESULT hr = VariantClear(to);
    if (FAILED(hr)) {
        VariantClear(&copy);
        return hr;
    }
    *to = copy;
    return S_OK;
}

}  // extern "C"
