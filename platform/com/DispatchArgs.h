#pragma once
// The arguments of one IDispatch::Invoke call, checked against the method's parameter
// types and in declaration order (DISPPARAMS holds them last first). Number parameters
// (VT_I4, VT_I2, VT_BOOL) accept any integral variant, or a whole-numbered double, by
// value or by reference; a BSTR* parameter (VT_BSTR | VT_BYREF) takes a by-reference
// BSTR or a by-reference VARIANT holding one, and also a BSTR passed by value (then what
// the method stores there stays in the call, as scripting engines expect).
#include <string>
#include <vector>

#include "zel/com.h"
#include "zel/export.h"

namespace zel::com {

class ZEL_PLATFORM_API DispatchArgs {
public:
    // DISP_E_BADPARAMCOUNT, DISP_E_NONAMEDARGS, DISP_E_TYPEMISMATCH (*argErr is then the
    // index in rgvarg), DISP_E_BADVARTYPE for a parameter type not handled here.
    HRESULT bind(const ZELTLFUNC &method, DISPPARAMS *params, UINT *argErr);

    UINT count() const { return UINT(args_.size()); }
    LONG asLong(UINT index) const { return args_[index].number; }
    BSTR asBstr(UINT index) const { return args_[index].text ? *args_[index].text : nullptr; }
    BSTR *bstrRef(UINT index) const { return args_[index].text; }  // for VT_BSTR | VT_BYREF
    VARIANT *variant(UINT index) const { return args_[index].variant; }

    DispatchArgs() = default;
    ~DispatchArgs();
    DispatchArgs(const DispatchArgs &) = delete;
    DispatchArgs &operator=(const DispatchArgs &) = delete;

private:
    struct Arg {
        LONG number = 0;
        BSTR *text = nullptr;
        VARIANT *variant = nullptr;
    };
    std::vector<Arg> args_;
    std::vector<BSTR> temporaries_;  // by-value strings handed to BSTR* parameters
};

}  // namespace zel::com
