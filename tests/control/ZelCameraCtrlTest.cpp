// The control object itself: its interfaces, the safe-for-scripting table, the dispatch
// methods and the Zel_SaveFile event with its four by-reference strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/CZel_CameraCtrl.h"
#include "control/ZelCameraTypeLib.h"
#include "platform/com/Bstr.h"
#include "platform/com/Implements.h"

namespace {

using namespace zel::control;
using zel::com::Bstr;

// An event sink that keeps the four strings of every event, and checks they arrive as
// by-reference BSTRs in declaration order (DISPPARAMS holds them last first).
class Sink final : public zel::com::Implements<IDispatch> {
public:
    std::vector<std::vector<std::u16string>> events;
    BSTR *slots[4] = {};

    // The comma expression writes 0 through `count` and still returns S_OK, so a caller must pass
    // a valid pointer.
    HRESULT GetTypeInfoCount(UINT *count) override { return *count = 0, S_OK; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override { return E_NOTIMPL; }
    // Only the save-file DISPID with exactly four arguments is accepted; anything else gets
    // DISP_E_MEMBERNOTFOUND, and an argument that is not a by-reference BSTR gets
    // DISP_E_TYPEMISMATCH. In both failing cases nothing is appended to `events`, although `slots`
    // may already hold some pointers from the rejected call.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS *params, VARIANT *, EXCEPINFO *, UINT *) override {
        if (id != DISPID_ZEL_SAVEFILE || params->cArgs != 4) return DISP_E_MEMBERNOTFOUND;
        std::vector<std::u16string> values;
        // DISPPARAMS stores arguments last first, so counting i down from 3 gives declaration
        // order: rgvarg[3] is the first parameter and lands in values[0] and slots[0].
        for (int i = 3; i >= 0; --i) {
            if (params->rgvarg[i].vt != (VT_BSTR | VT_BYREF)) return DISP_E_TYPEMISMATCH;
            values.emplace_back(Bstr::view(*params->rgvarg[i].pbstrVal));
            slots[3 - i] = params->rgvarg[i].pbstrVal;
        }
        events.push_back(values);
        return S_OK;
    }

private:
    // Answers this object for IUnknown, IDispatch and the control's event interface, which is what
    // lets Advise accept the sink; every other IID gets nullptr.
    IUnknown *interfaceFor(REFIID iid) override {
        return iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID__DZel_CameraEvents ? this : nullptr;
    }
};

// Yields the typed pointer only when QueryInterface returns exactly S_OK. The caller then holds a
// reference and must Release it, as each test does.
template <class T>
T *query(IUnknown *object, REFIID iid) {
    void *out = nullptr;
    return object->QueryInterface(iid, &out) == S_OK ? static_cast<T *>(out) : nullptr;
}

class ZelCameraCtrlTest : public ::testing::Test {
protected:
    // Creation goes through createInstance and asks for IDispatch directly. A failure is recorded
    // with EXPECT, so the test body still runs.
    ZelCameraCtrlTest() {
        EXPECT_EQ(zel::com::createInstance<CZel_CameraCtrl>(IID_IDispatch, reinterpret_cast<void **>(&control)), S_OK);
    }
    ~ZelCameraCtrlTest() override { control->Release(); }
    IDispatch *control = nullptr;
};

TEST_F(ZelCameraCtrlTest, SafetyAnswersFollowTheTable) {
    IObjectSafety *safety = query<IObjectSafety>(control, IID_IObjectSafety);
    ASSERT_NE(safety, nullptr);
    // An IID that the control does not implement, used to reach the fallback path of both safety
    // calls.
    const IID other = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    struct GetCase {
        const char *what;
        const IID *iid;
        HRESULT result;
        DWORD enabled;
    } gets[] = {
        {"IDispatch", &IID_IDispatch, S_OK, 1},
        {"IPersistStreamInit", &IID_IPersistStreamInit, S_OK, 2},
        {"IPersistPropertyBag", &IID_IPersistPropertyBag, S_OK, 2},
        {"IPersistStorage", &IID_IPersistStorage, S_OK, 2},
        {"IPersistMemory", &IID_IPersistMemory, S_OK, 2},
        {"_DZel_Camera (exposed, not in the table)", &DIID__DZel_Camera, E_NOINTERFACE, 0},
        {"IConnectionPointContainer", &IID_IConnectionPointContainer, E_NOINTERFACE, 0},
        {"an interface the control lacks", &other, E_NOINTERFACE, 0},
    };
    // The 99 sentinels show that both outputs are written on every path, including failing ones.
    // `supported` is 3 for every IID, and `enabled` takes the table value, which is 0 for
    // interfaces the table leaves out.
    for (const GetCase &c : gets) {
        DWORD supported = 99, enabled = 99;
        EXPECT_EQ(safety->GetInterfaceSafetyOptions(*c.iid, &supported, &enabled), c.result) << c.what;
        EXPECT_EQ(supported, 3u) << c.what;
        EXPECT_EQ(enabled, c.enabled) << c.what;
    }
    DWORD value = 0;
    // A null pointer for either output is rejected with E_POINTER before any lookup result is
    // reported.
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, nullptr, &value), E_POINTER);
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &value, nullptr), E_POINTER);

    struct SetCase {
        const IID *iid;
        DWORD mask, enabled;
        HRESULT result;
    } sets[] = {
        {&IID_IDispatch, 1, 1, S_OK},
        {&IID_IDispatch, 2, 2, E_FAIL},
        {&IID_IDispatch, 1, 0, E_FAIL},
        {&IID_IDispatch, 3, 3, E_FAIL},
        {&IID_IPersistStreamInit, 2, 2, S_OK},
        {&IID_IPersistMemory, 1, 1, E_FAIL},
        {&other, 0, 0, S_OK},
        {&other, 1, 1, E_FAIL},
        {&DIID__DZel_Camera, 1, 1, E_FAIL},
        {&IID_IPersistPropertyBag, 0, 0, S_OK},
    };
    // Every case here fits one rule: Set succeeds when the requested bits under the mask equal the
    // bits Get reports enabled under that mask. For example, IDispatch reports 1, so (1,1)
    // succeeds while (1,0), (2,2) and (3,3) fail, and a mask of 0 succeeds even for the unknown
    // IID.
    for (const SetCase &c : sets)
        EXPECT_EQ(safety->SetInterfaceSafetyOptions(*c.iid, c.mask, c.enabled), c.result) << c.mask << "/" << c.enabled;
    safety->Release();
}

TEST_F(ZelCameraCtrlTest, DispatchNamesAndTestFunc) {
    const std::pair<const char16_t *, DISPID> names[] = {
        {u"DoModal", 1}, {u"zeltestfunc", 2}, {u"AboutBox", DISPID_ABOUTBOX}};
    for (const auto &[name, expected] : names) {
        LPOLESTR n = const_cast<LPOLESTR>(name);
        DISPID id = 0;
        // The lowercase spelling "zeltestfunc" still resolves to 2, so name lookup here does not
        // depend on letter case.
        EXPECT_EQ(control->GetIDsOfNames(IID_NULL, &n, 1, 0, &id), S_OK);
        EXPECT_EQ(id, expected);
    }

    // ZelTestFunc leaves the string it is given as it was, the very same BSTR.
    BSTR text = SysAllocString(u"unchanged");
    const BSTR before = text;
    VARIANT arg;
    VariantInit(&arg);
    // Passing the string by reference would let the method replace the BSTR, so comparing the
    // pointer afterwards shows it was neither freed nor reallocated.
    arg.vt = VT_BSTR | VT_BYREF;
    arg.pbstrVal = &text;
    DISPPARAMS params{&arg, nullptr, 1, 0};
    EXPECT_EQ(control->Invoke(DISPID_ZEL_TESTFUNC, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(text, before);
    EXPECT_EQ(Bstr::view(text), u"unchanged");
    SysFreeString(text);

    // DoModal takes two numbers.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // With no arguments the call fails with DISP_E_BADPARAMCOUNT instead of running with missing
    // values.
    EXPECT_EQ(control->Invoke(DISPID_ZEL_DOMODAL, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
}

TEST_F(ZelCameraCtrlTest, SaveFileReachesEverySinkWithFourByReferenceStrings) {
    auto *container = query<IConnectionPointContainer>(control, IID_IConnectionPointContainer);
    ASSERT_NE(container, nullptr);
    IConnectionPoint *point = nullptr;
    ASSERT_EQ(container->FindConnectionPoint(DIID__DZel_CameraEvents, &point), S_OK);
    Sink *sinks[2] = {new Sink, new Sink};
    DWORD cookies[2] = {};
    // Two sinks on one connection point show that the event is delivered to each of them, not only
    // to the first one advised.
    for (int i = 0; i < 2; ++i) ASSERT_EQ(point->Advise(sinks[i], &cookies[i]), S_OK);

    // The control is reached as a Dispatcher and then cross-cast with dynamic_cast to the
    // event-firing interface; a null result means the object does not implement SaveFileEvents.
    auto *events = dynamic_cast<zel::control::SaveFileEvents *>(static_cast<zel::com::Dispatcher *>(control));
    ASSERT_NE(events, nullptr);
    const uint8_t content[] = {'a', 'b', 'c'};
    // Narrow strings go in and the sinks receive UTF-16 text, so the non-ASCII path must survive
    // that conversion. The three content bytes arrive as the fourth string, in the text form shown
    // in the expected value.
    events->FireZel_SaveFile("3", "D:\\Photos\\照片.jpg", "照片.jpg", content);
    for (Sink *sink : sinks)
        EXPECT_EQ(sink->events,
                  (std::vector<std::vector<std::u16string>>{{u"3", u"D:\\Photos\\照片.jpg", u"照片.jpg", u"YWJj"}}));
    // Both sinks saw the same four strings: one set per event, not one per sink.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sinks[0]->slots[i], sinks[1]->slots[i]);

    // Each sink is disconnected before it is released, so the connection point holds no reference
    // to a sink that is gone.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(point->Unadvise(cookies[i]), S_OK);
        sinks[i]->Release();
    }
    point->Release();
    container->Release();
}

TEST_F(ZelCameraCtrlTest, PersistenceInterfacesHaveNothingToKeep) {
    auto *stream = query<IPersistStreamInit>(control, IID_IPersistStreamInit);
    ASSERT_NE(stream, nullptr);
    CLSID id{};
    EXPECT_EQ(stream->GetClassID(&id), S_OK);
    EXPECT_TRUE(id == CLSID_Zel_Camera);
    EXPECT_EQ(stream->IsDirty(), S_FALSE);
    EXPECT_EQ(stream->InitNew(), S_OK);
    // Load with a null stream returns E_POINTER, while InitNew and IsDirty report that there is no
    // state to keep.
    EXPECT_EQ(stream->Load(nullptr), E_POINTER);
    stream->Release();
    auto *bag = query<IPersistPropertyBag>(control, IID_IPersistPropertyBag);
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->InitNew(), S_OK);
    bag->Release();
}

TEST(ZelCameraTypeLib, DescribesTheControlsInterfaces) {
    // The library is a static descriptor that the code builds in place; ZelValidateTypeLib checks
    // its consistency before individual fields are compared.
    const ZELTYPELIB &lib = zelCameraTypeLib();
    EXPECT_EQ(ZelValidateTypeLib(&lib), S_OK);
    EXPECT_STREQ(lib.name, "ZEL_CAMERALib");
    EXPECT_STREQ(lib.helpString, "Zel_Camera ActiveX Control module");
    EXPECT_STREQ(lib.helpFile, "Zel_Camera.hlp");
    EXPECT_EQ(lib.lcid, 0x409u);
    EXPECT_EQ(lib.majorVersion, 1);
    EXPECT_EQ(lib.minorVersion, 0);
    const ZELTLTYPE *dispatch = ZelFindType(&lib, "_DZel_Camera");
    ASSERT_NE(dispatch, nullptr);
    // The dispatch interface is hidden as well as dispatchable, while the event interface is only
    // dispatchable and declares exactly one method.
    EXPECT_EQ(dispatch->typeFlags, TYPEFLAG_FHIDDEN | TYPEFLAG_FDISPATCHABLE);
    const ZELTLTYPE *events = ZelFindType(&lib, "_DZel_CameraEvents");
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->typeFlags, TYPEFLAG_FDISPATCHABLE);
    ASSERT_EQ(events->funcCount, 1u);
    EXPECT_STREQ(events->funcs[0].name, "Zel_SaveFile");
    const ZELTLTYPE *coclass = ZelFindType(&lib, "Zel_Camera");
    ASSERT_NE(coclass, nullptr);
    EXPECT_EQ(coclass->typeFlags, TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL);
    EXPECT_STREQ(coclass->helpString, "Zel_Camera Control");
}

}  // namespace
