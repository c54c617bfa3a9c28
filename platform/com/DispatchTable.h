#pragma once
// The methods of one dispatch interface, taken from its type library description: names
// to dispids (GetIDsOfNames, without regard to case; parameter names too), and the method
// and checked arguments of an Invoke call.
#include <string>
#include <vector>

#include "platform/com/DispatchArgs.h"
#include "zel/export.h"

namespace zel::com {

class ZEL_PLATFORM_API DispatchTable {
public:
    explicit DispatchTable(const ZELTLTYPE &dispinterface);

    const ZELTLTYPE &type() const { return type_; }
    const ZELTLFUNC *find(DISPID id) const;

    // names[0] is a method, names[1...] its parameters (given their index as dispid).
    // DISP_E_UNKNOWNNAME with DISPID_UNKNOWN for each name not found.
    HRESULT idsOfNames(LPOLESTR *names, UINT count, DISPID *ids) const;

    // Checks an Invoke call: riid must be IID_NULL (DISP_E_UNKNOWNINTERFACE), the dispid a
    // method (DISP_E_MEMBERNOTFOUND, also without DISPATCH_METHOD in flags), the arguments
    // as DispatchArgs::bind says. On S_OK *method is the method and args are bound.
    HRESULT prepare(DISPID id, REFIID riid, WORD flags, DISPPARAMS *params, UINT *argErr, const ZELTLFUNC **method,
                    DispatchArgs &args) const;

private:
    const ZELTLTYPE &type_;
    std::vector<std::u16string> names_;  // by method index
};

}  // namespace zel::com
