// A small in-process server for the COM layer's tests, built on the layer's helpers the
// way a control module is: Echo repeats a string by reference and fires an event with it.
#include "platform/com/Bstr.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/Dispatcher.h"
#include "platform/com/ServerModule.h"
#include "tests/platform/comtest/ZelComTest.h"

namespace {

using namespace zel::com;

// Shared by the method and its event: both take the count, then the text by reference.
const ZELTLPARAM repeatParams[] = {{"count", VT_I4}, {"text", VT_BSTR | VT_BYREF}};
const ZELTLFUNC echoMethods[] = {
    {1, "Repeat", "Repeats the text count times", VT_EMPTY, 2, repeatParams},
    {DISPID_ABOUTBOX, "AboutBox", nullptr, VT_EMPTY, 0, nullptr},
};
const ZELTLFUNC echoEvents[] = {{1, "Repeated", "The text was repeated", VT_EMPTY, 2, repeatParams}};
const ZELTLIMPLTYPE echoImpl[] = {{"_DEcho", IMPLTYPEFLAG_FDEFAULT},
                                  {"_DEchoEvents", IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}};
// dispatchTable is built from echoTypes[0], so _DEcho must stay the first entry.
const ZELTLTYPE echoTypes[] = {
    {"_DEcho", &DIID__DEcho, TKIND_DISPATCH, TYPEFLAG_FHIDDEN | TYPEFLAG_FDISPATCHABLE, "Dispatch interface for Echo",
     2, echoMethods, 0, nullptr},
    {"_DEchoEvents", &DIID__DEchoEvents, TKIND_DISPATCH, TYPEFLAG_FDISPATCHABLE, "Event interface for Echo", 1,
     echoEvents, 0, nullptr},
    {"Echo", &CLSID_Echo, TKIND_COCLASS, TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL, "Echo Control", 0, nullptr, 2,
     echoImpl},
};
// 3 counts the entries of echoTypes.
const ZELTYPELIB echoLib = {"EchoLib", &LIBID_EchoLib, 1, 0, 0x409, "Echo test module", "Echo.hlp", 3, echoTypes};

// Declared before Echo so that Echo's constructor can hand the module to its base.
ServerModule &module();

class Echo final : public Implements<Dispatcher, ConnectionPoints, IObjectSafety> {
public:
    // events_ refers to the connection point added here for the event interface; invokeMethod
    // fires through it.
    Echo() : Implements(&module()), events_(addConnectionPoint(DIID__DEchoEvents)) {}

    // Reports both flags as supported but enables only the caller flag, and only for a dispatch
    // IID; any other IID gets enabled = 0 and E_NOINTERFACE.
    HRESULT GetInterfaceSafetyOptions(REFIID iid, DWORD *supported, DWORD *enabled) override {
        if (!supported || !enabled) return E_POINTER;
        *supported = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
        *enabled = isDispatchIid(iid) ? INTERFACESAFE_FOR_UNTRUSTED_CALLER : 0;
        return isDispatchIid(iid) ? S_OK : E_NOINTERFACE;
    }
    // Accepts only the setting already in effect: a dispatch IID with the caller flag alone in
    // both mask and enabled.
    HRESULT SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) override {
        return isDispatchIid(iid) && mask == enabled && mask == INTERFACESAFE_FOR_UNTRUSTED_CALLER ? S_OK : E_FAIL;
    }

private:
    // IUnknown maps to the Dispatcher base, so a query for IUnknown through any of the object's
    // interfaces returns the same pointer, as the C host checks.
    IUnknown *interfaceFor(REFIID iid) override {
        if (iid == IID_IUnknown || isDispatchIid(iid)) return static_cast<Dispatcher *>(this);
        if (iid == IID_IConnectionPointContainer) return static_cast<ConnectionPoints *>(this);
        if (iid == IID_IObjectSafety) return static_cast<IObjectSafety *>(this);
        return nullptr;
    }
    const DispatchTable &dispatchTable() const override {
        // Built once, on first use, from the _DEcho description.
        static const DispatchTable table(echoTypes[0]);
        return table;
    }
    HRESULT invokeMethod(const ZELTLFUNC &method, const DispatchArgs &args, VARIANT *) override {
        // Only dispid 1 does work; AboutBox, and any other member the table lets through, succeeds
        // doing nothing.
        if (method.memid != 1) return S_OK;
        std::u16string repeated;
        // A count of 0 or below leaves repeated empty; count 3 with "ab" gives "ababab".
        for (LONG i = 0; i < args.asLong(0); ++i) repeated += Bstr::view(*args.bstrRef(1));
        BSTR *text = args.bstrRef(1);
        // The argument is by reference: the old string is freed here and the new one detached into
        // its place, so the caller owns and frees only the result.
        SysFreeString(*text);
        *text = Bstr(repeated).detach();

        // The event gets its own strings, freed once the sinks return.
        Bstr eventText(repeated);
        VARIANT eventArgs[2];
        VariantInit(&eventArgs[0]);
        VariantInit(&eventArgs[1]);
        eventArgs[0].vt = VT_I4;
        eventArgs[0].lVal = args.asLong(0);
        eventArgs[1].vt = VT_BSTR | VT_BYREF;
        eventArgs[1].pbstrVal = eventText.slot();
        // The result of firing the event is the result of the call.
        return events_.fire(1, eventArgs, 2);
    }

    ConnectionPoint &events_;
};

// Built on the first call as a function-local static: one class entry, Echo with its ProgID, the
// "Apartment" threading model, its type library and a factory that creates Echo, plus echoLib.
ServerModule &module() {
    static ServerModule server({{&CLSID_Echo,
                                 {nullptr, "ZelComTest.Echo.1", "Echo Control", "Apartment", &LIBID_EchoLib, 1, 0,
                                  OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
                                      OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE,
                                  1, TRUE, FALSE},
                                 [](REFIID iid, void **out) { return createInstance<Echo>(iid, out); }}},
                               &echoLib);
    return server;
}

}  // namespace

extern "C" {
HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void **out) { return module().getClassObject(clsid, iid, out); }
HRESULT DllCanUnloadNow() { return module().canUnloadNow(); }
// The C host finds these functions by name with dlsym and calls them directly.
HRESULT DllRegisterServer() { return module().registerServer(); }
HRESULT DllUnregisterServer() { return module().unregisterServer(); }
const ZELTYPELIB *DllGetTypeLib() { return &echoLib; }
}
