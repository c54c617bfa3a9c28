#pragma once
// IDispatch over a DispatchTable: GetIDsOfNames and Invoke come from the table, the
// method itself from the object's invokeMethod(). A mixin for Implements<...>.
// Offers no ITypeInfo (GetTypeInfoCount says 0); hosts read the type library's facts
// with ZelLoadRegTypeLib.
#include "platform/com/DispatchTable.h"
#include "zel/export.h"

namespace zel::com {

class ZEL_PLATFORM_API Dispatcher : public IDispatch {
public:
    HRESULT GetTypeInfoCount(UINT *count) override;
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo **info) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR *names, UINT count, LCID lcid, DISPID *ids) override;
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS *params, VARIANT *result,
                   EXCEPINFO *exception, UINT *argErr) override;

protected:
    // The dispatch interface of the object (usually a static table).
    virtual const DispatchTable &dispatchTable() const = 0;
    // Runs a method whose arguments have been checked; result is VT_EMPTY on entry and
    // never null. A failure other than DISP_E_EXCEPTION goes back to the caller as is.
    virtual HRESULT invokeMethod(const ZELTLFUNC &method, const DispatchArgs &args, VARIANT *result) = 0;

    // IID_IDispatch or the dispatch interface's own id.
    bool isDispatchIid(REFIID iid) const;
};

}  // namespace zel::com
