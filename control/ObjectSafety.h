#pragma once
// The control's safe-for-scripting answers (IObjectSafety): safe for untrusted callers
// through IDispatch, safe for untrusted data through the four persistence interfaces, and
// nothing else. exposes tells whether the control answers an interface id at all.
#include <functional>

#include "zel/com.h"

namespace zel::control {

using ExposesInterface = std::function<bool(REFIID)>;

// Supported is always both options; enabled 1 for IDispatch, 2 for IPersistStreamInit,
// IPersistPropertyBag, IPersistStorage and IPersistMemory. E_POINTER for a null out
// pointer, E_NOINTERFACE for any other interface or one the control lacks.
HRESULT getInterfaceSafetyOptions(const ExposesInterface &exposes, REFIID iid, DWORD *supported, DWORD *enabled);

// S_OK when mask and options are both 0; else only mask = options = 1 for IDispatch and
// mask = options = 2 for the persistence interfaces, on interfaces the control has; E_FAIL
// otherwise.
HRESULT setInterfaceSafetyOptions(const ExposesInterface &exposes, REFIID iid, DWORD mask, DWORD enabled);

}  // namespace zel::control
