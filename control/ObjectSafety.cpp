/*
 * Answers the container's safety queries from a fixed table. IDispatch pairs only with the
 * untrusted-caller option, and the four persistence interfaces pair only with the untrusted-data
 * option. Every other interface is refused. exposes is asked first, so an interface the control
 * lacks is never reported safe.
 */
#include "control/ObjectSafety.h"

namespace zel::control {

namespace {

bool isPersistence(REFIID iid) {
    return iid == IID_IPersistPropertyBag || iid == IID_IPersistStreamInit || iid == IID_IPersistStorage ||
           iid == IID_IPersistMemory;
}

}  // namespace

HRESULT getInterfaceSafetyOptions(const ExposesInterface &exposes, REFIID iid, DWORD *supported, DWORD *enabled) {
    if (!supported || !enabled) return E_POINTER;
    *supported = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
    *enabled = 0;
    // Both out values are written before this check, so a refused interface still reports both
    // options as supported and none as enabled.
    if (!exposes(iid)) return E_NOINTERFACE;
    if (iid == IID_IDispatch) {
        *enabled = INTERFACESAFE_FOR_UNTRUSTED_CALLER;
        return S_OK;
    }
    if (isPersistence(iid)) {
        *enabled = INTERFACESAFE_FOR_UNTRUSTED_DATA;
        return S_OK;
    }
    return E_NOINTERFACE;
}

HRESULT setInterfaceSafetyOptions(const ExposesInterface &exposes, REFIID iid, DWORD mask, DWORD enabled) {
    // An empty request asks for nothing, so it succeeds before exposes is consulted, even for an
    // interface the control lacks.
    if (mask == 0 && enabled == 0) return S_OK;
    if (!exposes(iid)) return E_FAIL;
    if (iid == IID_IDispatch)
        return mask == INTERFACESAFE_FOR_UNTRUSTED_CALLER && enabled == INTERFACESAFE_FOR_UNTRUSTED_CALLER ? S_OK
                                                                                                           : E_FAIL;
    if (isPersistence(iid))
        return mask == INTERFACESAFE_FOR_UNTRUSTED_DATA && enabled == INTERFACESAFE_FOR_UNTRUSTED_DATA ? S_OK : E_FAIL;
    return E_FAIL;
}

}  // namespace zel::control
