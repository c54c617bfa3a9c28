/*
 * Receives the control's Zel_SaveFile event through IDispatch::Invoke, forwards its four strings
 * to the page with the deliver callback and blocks on the AckGate until that event's sequence
 * number is acknowledged or the wait ends otherwise. When no acknowledgement comes and the session
 * deletes files after each event, the file the event names is handed to HeldFiles before Invoke
 * returns.
 */
#include "control/bridge/SaveFileSink.h"

#include <QString>
#include <cstdio>

#include "Zel_Camera.h"
#include "control/bridge/BridgeMessage.h"
#include "platform/com/Bstr.h"

namespace zel::bridge {

IUnknown *SaveFileSink::interfaceFor(REFIID iid) {
    // The three interfaces answered all share the one IDispatch pointer.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID__DZel_CameraEvents)
        return static_cast<IDispatch *>(this);
    return nullptr;
}

HRESULT SaveFileSink::GetTypeInfoCount(UINT *count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT SaveFileSink::GetTypeInfo(UINT, LCID, ITypeInfo **info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

// Zel_SaveFile(BSTR *sCount, BSTR *sFullName, BSTR *sFileName, BSTR *sFileData); the
// arguments arrive last first.
HRESULT SaveFileSink::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS *params, VARIANT *, EXCEPINFO *, UINT *) {
    if (id != DISPID_ZEL_SAVEFILE || !(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    if (!params || params->cArgs != 4 || params->cNamedArgs != 0) return DISP_E_BADPARAMCOUNT;
    std::u16string_view value[4];
    for (int i = 0; i < 4; ++i) {
        // rgvarg is reversed, so value[0] is sCount and value[3] is sFileData; both by-reference
        // and plain BSTRs are accepted.
        const VARIANT &arg = params->rgvarg[3 - i];
        if (arg.vt == (VT_BSTR | VT_BYREF) && arg.pbstrVal) value[i] = com::Bstr::view(*arg.pbstrVal);
        else if (arg.vt == VT_BSTR) value[i] = com::Bstr::view(arg.bstrVal);
        else return DISP_E_TYPEMISMATCH;
    }
    // Every well-formed event gets a number starting at 1, delivered or not, so events() counts
    // them all and matches the page's ack seq.
    const uint64_t seq = ++events_;
    bool acknowledged = false;
    if (gate_.pagePresent()) {
        deliver_(seq, saveFileMessage(seq, value[0], value[1], value[2], value[3]));
        acknowledged = gate_.wait(seq) == AckGate::Outcome::Acknowledged;
    }
    // Holding happens before Invoke returns, since with b = 1 the file is deleted once its event
    // returns.
    if (!acknowledged && deleteAfter_) {
        const com::Bstr fullName(value[1]);
        if (!held_.hold(fullName.toAcp()))
            std::fprintf(stderr, "zel-camera-host: %s could not be kept from deletion\n", fullName.toUtf8().c_str());
    }
    // A failed hold is only reported on stderr; the event still returns S_OK.
    return S_OK;
}

}  // namespace zel::bridge
