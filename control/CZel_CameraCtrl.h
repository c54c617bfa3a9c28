#pragma once
// The capture control (coclass Zel_Camera): a web page creates it, calls DoModal to run a
// capture session and receives every stored page as a Zel_SaveFile event. It has no
// properties and draws nothing; its only face is the modal capture dialog.
//
// Interfaces: IDispatch (_DZel_Camera: DoModal, ZelTestFunc, AboutBox),
// IConnectionPointContainer (_DZel_CameraEvents: Zel_SaveFile), IObjectSafety, and the
// four persistence interfaces a container initialises a control through (nothing to load
// or save: they succeed without touching the storage).
#include "control/CCaptureDialog.h"
#include "control/PersistInterfaces.h"
#include "control/SaveFileEvents.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/Dispatcher.h"
#include "platform/com/Implements.h"

namespace zel::control {

class CZel_CameraCtrl final
    : public com::Implements<com::Dispatcher, com::ConnectionPoints, IObjectSafety, IPersistStreamInit, IPersistStorage,
                             IPersistPropertyBag, IPersistMemory>,
      public SaveFileEvents {
public:
    CZel_CameraCtrl();

    // IObjectSafety
    HRESULT GetInterfaceSafetyOptions(REFIID iid, DWORD *supported, DWORD *enabled) override;
    HRESULT SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) override;

    // The persistence interfaces
    HRESULT GetClassID(CLSID *classId) override;
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT InitNew() override { return S_OK; }
    HRESULT Load(IStream *stream) override { return stream ? S_OK : E_POINTER; }
    HRESULT Save(IStream *stream, BOOL) override { return stream ? S_OK : E_POINTER; }
    HRESULT GetSizeMax(UlargeInteger *size) override;
    HRESULT InitNew(IStorage *storage) override { return storage ? S_OK : E_POINTER; }
    HRESULT Load(IStorage *storage) override { return storage ? S_OK : E_POINTER; }
    HRESULT Save(IStorage *storage, BOOL) override { return storage ? S_OK : E_POINTER; }
    HRESULT SaveCompleted(IStorage *) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }
    HRESULT Load(IPropertyBag *bag, IErrorLog *) override { return bag ? S_OK : E_POINTER; }
    HRESULT Save(IPropertyBag *bag, BOOL, BOOL) override { return bag ? S_OK : E_POINTER; }
    HRESULT Load(LPVOID memory, ULONG) override { return memory ? S_OK : E_POINTER; }
    HRESULT Save(LPVOID memory, BOOL, ULONG) override { return memory ? S_OK : E_POINTER; }
    HRESULT GetSizeMax(ULONG *size) override;

    // One Zel_SaveFile event to every advised sink, with four new BSTRs freed once the
    // sinks return; the content's Base64 is encoded straight into the fourth.
    void FireZel_SaveFile(const std::string &count, const std::string &fullName, const std::string &fileName,
                          std::span<const uint8_t> fileContent) override;

private:
    IUnknown *interfaceFor(REFIID iid) override;
    const com::DispatchTable &dispatchTable() const override;
    HRESULT invokeMethod(const ZELTLFUNC &method, const com::DispatchArgs &args, VARIANT *result) override;
    HRESULT doModal(long a, long b);
    bool exposes(REFIID iid);

    com::ConnectionPoint &events_;
    CCaptureDialog dialog_;
    bool sessionRunning_ = false;
};

}  // namespace zel::control
