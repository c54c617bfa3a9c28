/*
 * Binds Invoke arguments to a method's declared parameter types. target unwraps by-reference
 * VARIANTs, and number turns an integral or whole-valued floating variant into a LONG. bind walks
 * the parameters in declaration order, filling args_ and copying strings into temporaries_ where
 * needed.
 */
#include "platform/com/DispatchArgs.h"

#include <cmath>
#include <optional>

namespace zel::com {
namespace {

// The variant itself, through any by-reference layers.
const VARIANT *target(const VARIANT *v) {
    while (v && v->vt == (VT_VARIANT | VT_BYREF)) v = v->pvarVal;
    return v;
}

std::optional<LONG> number(const VARIANT &v) {
    const bool ref = v.vt & VT_BYREF;
    if (ref && !v.byref) return std::nullopt;
    switch (v.vt & ~VT_BYREF) {
    case VT_I4: return ref ? *v.plVal : v.lVal;
    case VT_INT: return ref ? *v.pintVal : v.intVal;
    case VT_I2: return ref ? *v.piVal : v.iVal;
    case VT_BOOL: return ref ? *v.pboolVal : v.boolVal;
    case VT_UI1: return ref ? *v.pbVal : v.bVal;
    case VT_I1: return ref ? *reinterpret_cast<CHAR *>(v.byref) : v.cVal;
    case VT_UI2: return ref ? *reinterpret_cast<USHORT *>(v.byref) : v.uiVal;
    case VT_UI4:
    case VT_UINT: {
        const ULONG u = ref ? *static_cast<ULONG *>(v.byref) : v.ulVal;
        if (u > 0x7FFFFFFFu) return std::nullopt;
        return LONG(u);
    }
    case VT_R8:
    case VT_R4: {
        const double d = (v.vt & ~VT_BYREF) == VT_R8 ? (ref ? *v.pdblVal : v.dblVal) : (ref ? *v.pfltVal : v.fltVal);
        if (!std::isfinite(d) || d != std::trunc(d) || d < -2147483648.0 || d > 2147483647.0) return std::nullopt;
        return LONG(d);
    }
    default: return std::nullopt;
    }
}

}  // namespace

DispatchArgs::~DispatchArgs() {
    for (BSTR s : temporaries_) SysFreeString(s);
}

HRESULT DispatchArgs::bind(const ZELTLFUNC &method, DISPPARAMS *params, UINT *argErr) {
    // Earlier state is dropped first, so one object can bind again and a failed bind leaves no
    // arguments.
    args_.clear();
    for (BSTR s : temporaries_) SysFreeString(s);
    temporaries_.clear();
    // At most one string is pushed per parameter, so this capacity keeps the addresses taken with
    // back() stable.
    temporaries_.reserve(method.paramCount);  // the arguments point into it
    if (!params) return E_INVALIDARG;
    if (params->cNamedArgs) return DISP_E_NONAMEDARGS;
    if (params->cArgs != method.paramCount) return DISP_E_BADPARAMCOUNT;
    if (params->cArgs && !params->rgvarg) return E_INVALIDARG;
    for (UINT i = 0; i < method.paramCount; ++i) {
        // With three arguments, parameter 0 is rgvarg[2] and parameter 2 is rgvarg[0].
        const UINT position = params->cArgs - 1 - i;
        VARIANT *given = &params->rgvarg[position];
        const VARIANT *v = target(given);
        Arg arg;
        // The variant kept is the one given, before any by-reference layers are unwrapped.
        arg.variant = given;
        bool ok = v != nullptr;
        switch (method.params[i].vt) {
        case VT_I4:
        case VT_I2:
        case VT_BOOL: {
            const auto n = ok ? number(*v) : std::nullopt;
            ok = n.has_value();
            if (ok) arg.number = *n;
            break;
        }
        case VT_BSTR | VT_BYREF:
        case VT_BSTR:
            if (ok && v->vt == (VT_BSTR | VT_BYREF) && v->pbstrVal) {
                arg.text = v->pbstrVal;
            } else if (ok && v->vt == VT_BSTR) {
                if (method.params[i].vt == VT_BSTR) {
                    // A by-value BSTR for a plain BSTR parameter is used in place, without a copy.
                    arg.text = const_cast<BSTR *>(&v->bstrVal);
                } else {
                    temporaries_.push_back(SysAllocStringLen(v->bstrVal, SysStringLen(v->bstrVal)));
                    arg.text = &temporaries_.back();
                }
            } else {
                ok = false;
            }
            break;
        // Any variant is accepted, but a by-reference VARIANT whose pointer is null still fails
        // through ok.
        case VT_VARIANT: break;
        default: return DISP_E_BADVARTYPE;
        }
        if (!ok) {
            if (argErr) *argErr = position;
            args_.clear();
            return DISP_E_TYPEMISMATCH;
        }
        args_.push_back(arg);
    }
    return S_OK;
}

}  // namespace zel::com
