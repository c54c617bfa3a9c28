/*
 * Answers IDispatch calls through the object's DispatchTable and hands checked calls to
 * invokeMethod.
 */
#include "platform/com/Dispatcher.h"

namespace zel::com {

HRESULT Dispatcher::GetTypeInfoCount(UINT *count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT Dispatcher::GetTypeInfo(UINT, LCID, ITypeInfo **info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    return DISP_E_BADINDEX;
}

HRESULT Dispatcher::GetIDsOfNames(REFIID riid, LPOLESTR *names, UINT count, LCID, DISPID *ids) {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    return dispatchTable().idsOfNames(names, count, ids);
}

HRESULT Dispatcher::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS *params, VARIANT *result,
                           EXCEPINFO *exception, UINT *argErr) {
    // Cleared before any check so the caller never reads stale exception fields.
    if (exception) *exception = EXCEPINFO{};
    DispatchArgs args;
    const ZELTLFUNC *method = nullptr;
    HRESULT hr = dispatchTable().prepare(id, riid, flags, params, argErr, &method, args);
    if (FAILED(hr)) return hr;
    // When the caller wants no result, the method still writes into local, and VariantClear frees
    // whatever it stored. result is only initialised after the call is checked.
    VARIANT local;
    VariantInit(&local);
    if (result) VariantInit(result);
    hr = invokeMethod(*method, args, result ? result : &local);
    VariantClear(&local);
    return hr;
}

bool Dispatcher::isDispatchIid(REFIID iid) const {
    // The type's guid may be null, in which case only IID_IDispatch matches.
    return iid == IID_IDispatch || (dispatchTable().type().guid && iid == *dispatchTable().type().guid);
}

}  // namespace zel::com
