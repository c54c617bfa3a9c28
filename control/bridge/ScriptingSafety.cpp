/*
 * Puts a control through the browser-style IObjectSafety check on its IDispatch interface and
 * returns the first reason it fails, or nullopt when it passes.
 */
#include "control/bridge/ScriptingSafety.h"

#include "platform/com/HresultText.h"

namespace zel::bridge {

std::optional<std::string> scriptingRefusal(IUnknown *control) {
    IObjectSafety *safety = nullptr;
    // A null control, a failed query and a null result all give the same refusal, and no pointer
    // is then held to release.
    if (!control || FAILED(control->QueryInterface(IID_IObjectSafety, reinterpret_cast<void **>(&safety))) || !safety)
        return "the capture control does not declare itself safe for scripting (no IObjectSafety)";
    DWORD supported = 0, enabled = 0;
    std::optional<std::string> refusal;
    const HRESULT asked = safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled);
    if (FAILED(asked)) {
        refusal = "the capture control gives no safety options for IDispatch (" + com::hresultText(asked) + ")";
    } else if (!(supported & INTERFACESAFE_FOR_UNTRUSTED_CALLER)) {
        refusal = "the capture control is not safe for untrusted callers";
    } else {
        // asked for even when already enabled, as a browser does: the answer binds the control
        const HRESULT set = safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER,
                                                              INTERFACESAFE_FOR_UNTRUSTED_CALLER);
        if (FAILED(set))
            refusal =
                "the capture control refused to be made safe for untrusted callers (" + com::hresultText(set) + ")";
    }
    // Released on every path past the query, refusals included.
    safety->Release();
    return refusal;
}

}  // namespace zel::bridge
