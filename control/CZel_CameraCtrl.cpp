#include "control/CZel_CameraCtrl.h"

#include "control/Base64Encoder.h"
#include "control/CAboutBox.h"
#include "control/ObjectSafety.h"
#include "control/QtEnvironment.h"
#include "control/ZelCameraServer.h"
#include "control/ZelCameraTypeLib.h"
#include "platform/com/Bstr.h"

namespace zel::control {

namespace {

// The Base64 of content as a BSTR, encoded in one pass into the string's own UTF-16 room
// (Base64 is ASCII, the same in every code page). The room is not cleared first.
BSTR base64Bstr(std::span<const uint8_t> content) {
    const size_t length = base64Length(content.size());
    if (length > 0x3FFFFFF0u) throw std::bad_alloc();
    BSTR string = SysAllocStringByteLen(nullptr, static_cast<UINT>(length * sizeof(OLECHAR)));
    if (!string) throw std::bad_alloc();
    encodeBase64Utf16(content.data(), content.size(), string);
    return string;
}

}  // namespace

CZel_CameraCtrl::CZel_CameraCtrl()
    : Implements(&zelCameraServer()), events_(addConnectionPoint(DIID__DZel_CameraEvents)) {}

IUnknown *CZel_CameraCtrl::interfaceFor(REFIID iid) {
    if (iid == IID_IUnknown || isDispatchIid(iid)) return static_cast<com::Dispatcher *>(this);
    if (iid == IID_IConnectionPointContainer) return static_cast<com::ConnectionPoints *>(this);
    if (iid == IID_IObjectSafety) return static_cast<IObjectSafety *>(this);
    if (iid == IID_IPersistStreamInit) return static_cast<IPersistStreamInit *>(this);
    if (iid == IID_IPersistStorage) return static_cast<IPersistStorage *>(this);
    if (iid == IID_IPersistPropertyBag) return static_cast<IPersistPropertyBag *>(this);
    if (iid == IID_IPersistMemory) return static_cast<IPersistMemory *>(this);
    return nullptr;
}

bool CZel_CameraCtrl::exposes(REFIID iid) { return interfaceFor(iid) != nullptr; }

HRESULT CZel_CameraCtrl::GetInterfaceSafetyOptions(REFIID iid, DWORD *supported, DWORD *enabled) {
    return getInterfaceSafetyOptions([this](REFIID i) { return exposes(i); }, iid, supported, enabled);
}

HRESULT CZel_CameraCtrl::SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) {
    return setInterfaceSafetyOptions([this](REFIID i) { return exposes(i); }, iid, mask, enabled);
}

HRESULT CZel_CameraCtrl::GetClassID(CLSID *classId) {
    if (!classId) return E_POINTER;
    *classId = CLSID_Zel_Camera;
    return S_OK;
}

HRESULT CZel_CameraCtrl::GetSizeMax(UlargeInteger *size) {
    if (!size) return E_POINTER;
    size->QuadPart = 0;
    return S_OK;
}

HRESULT CZel_CameraCtrl::GetSizeMax(ULONG *size) {
    if (!size) return E_POINTER;
    *size = 0;
    return S_OK;
}

const com::DispatchTable &CZel_CameraCtrl::dispatchTable() const {
    static const com::DispatchTable table(dispatchInterface());
    return table;
}

HRESULT CZel_CameraCtrl::invokeMethod(const ZELTLFUNC &method, const com::DispatchArgs &args, VARIANT *) {
    switch (method.memid) {
    case DISPID_ZEL_DOMODAL: return doModal(args.asLong(0), args.asLong(1));
    case DISPID_ZEL_TESTFUNC: return S_OK;  // leaves the string as it was
    case DISPID_ABOUTBOX: {
        ensureQtEnvironment();
        CAboutBox box;
        box.exec();
        return S_OK;
    }
    default: return DISP_E_MEMBERNOTFOUND;
    }
}

HRESULT CZel_CameraCtrl::doModal(long a, long b) {
    // One dialog per control: a script calling DoModal again from an event handler of the
    // running session is refused instead of re-entering the dialog.
    if (sessionRunning_) return E_UNEXPECTED;
    ensureQtEnvironment();
    // The page may drop its last reference from an event handler; the session still ends.
    AddRef();
    sessionRunning_ = true;
    dialog_.SetOwner(this);
    dialog_.SetLimits(a, b);
    dialog_.DoModal();
    sessionRunning_ = false;
    Release();
    return S_OK;
}

void CZel_CameraCtrl::FireZel_SaveFile(const std::string &count, const std::string &fullName,
                                       const std::string &fileName, std::span<const uint8_t> fileContent) {
    com::Bstr strings[4] = {com::Bstr::fromAcp(count), com::Bstr::fromAcp(fullName), com::Bstr::fromAcp(fileName),
                            com::Bstr::attach(base64Bstr(fileContent))};
    VARIANT args[4];
    for (int i = 0; i < 4; ++i) {
        VariantInit(&args[i]);
        args[i].vt = VT_BSTR | VT_BYREF;
        args[i].pbstrVal = strings[i].slot();
    }
    events_.fire(DISPID_ZEL_SAVEFILE, args, 4);
}

}  // namespace zel::control
