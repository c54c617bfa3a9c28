// The server helpers in one process: reference counts and QueryInterface, IDispatch over
// a method table, connection points.
#include <gtest/gtest.h>

#include <vector>

#include "platform/com/Bstr.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/Dispatcher.h"
#include "platform/com/Implements.h"

namespace {

using namespace zel::com;

// Dispinterface id of probeType. The identity test expects QueryInterface with it to return the
// same IDispatch pointer, and the events test expects FindConnectionPoint to refuse it because no
// connection point uses it.
const IID DIID_Probe = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
// Differs from DIID_Probe only in its last byte. The Probe constructor registers its connection
// point under this id, and it is the only point EnumConnectionPoints lists.
const IID DIID_ProbeEvents = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 9}};

// Swap's string is declared by reference so that the method can replace the caller's BSTR. Take
// declares a plain BSTR and a VARIANT that accepts any type.
const ZELTLPARAM addParams[] = {{"a", VT_I4}, {"b", VT_I4}};
const ZELTLPARAM swapParams[] = {{"text", VT_BSTR | VT_BYREF}};
const ZELTLPARAM takeParams[] = {{"text", VT_BSTR}, {"any", VT_VARIANT}};
// GetIDsOfNames and Invoke look methods up here. invokeMethod switches on the memid in the first
// field, and each parameter count must match the length of the array beside it.
const ZELTLFUNC probeMethods[] = {
    {1, "Add", nullptr, VT_I4, 2, addParams},
    {2, "Swap", nullptr, VT_EMPTY, 1, swapParams},
    {3, "Take", nullptr, VT_EMPTY, 2, takeParams},
};
// The 3 after the flags is the number of entries in probeMethods.
const ZELTLTYPE probeType = {"_DProbe",    &DIID_Probe, TKIND_DISPATCH, TYPEFLAG_FDISPATCHABLE, nullptr, 3,
                             probeMethods, 0,           nullptr};

// Test object that exposes IDispatch over probeType plus one connection point. It raises the
// counter it is given on construction and lowers it on destruction, so the fixture can tell that
// the last Release destroyed it.
class Probe final : public Implements<Dispatcher, ConnectionPoints> {
public:
    // addConnectionPoint runs in the initializer list, so the connection point already exists in
    // the body, and events_ keeps a reference to it for firing events.
    explicit Probe(int *alive) : alive_(alive), events_(addConnectionPoint(DIID_ProbeEvents)) { ++*alive_; }
    ~Probe() override { --*alive_; }
    ConnectionPoint &events() { return events_; }
    // Holds the string from the last Take call; the tests read it back by casting the fixture's
    // IDispatch to Probe.
    std::u16string taken;

private:
    // IUnknown and the ids isDispatchIid accepts (the tests use IID_IDispatch and DIID_Probe) all
    // resolve to the Dispatcher base. As a result, IUnknown pointers obtained through any
    // interface compare equal. Returning nullptr makes QueryInterface answer E_NOINTERFACE.
    IUnknown *interfaceFor(REFIID iid) override {
        if (iid == IID_IUnknown || isDispatchIid(iid)) return static_cast<Dispatcher *>(this);
        if (iid == IID_IConnectionPointContainer) return static_cast<ConnectionPoints *>(this);
        return nullptr;
    }
    // Built once, on the first call, from probeType and shared by every Probe instance.
    const DispatchTable &dispatchTable() const override {
        static const DispatchTable table(probeType);
        return table;
    }
    // args is read by declared parameter index, and asLong yields the converted value. For
    // example, the "whole double" case adds 3 and 1 here.
    HRESULT invokeMethod(const ZELTLFUNC &method, const DispatchArgs &args, VARIANT *result) override {
        switch (method.memid) {
        case 1:
            result->vt = VT_I4;
            result->lVal = args.asLong(0) + args.asLong(1);
            return S_OK;
        case 2:
            // Frees the caller's string before storing the new one, so the caller's Bstr ends up
            // owning "swapped". The test shows that a string passed by value comes through this
            // path without the caller's value changing.
            SysFreeString(*args.bstrRef(0));
            *args.bstrRef(0) = SysAllocString(u"swapped");
            return S_OK;
        // Only memid 3 reaches this branch; the BSTR's characters are copied into taken.
        default: taken = Bstr::view(args.asBstr(0)); return S_OK;
        }
    }
    int *alive_;
    ConnectionPoint &events_;
};

// An event sink recording what it receives; it may unadvise itself on the first event.
class Sink final : public Implements<IDispatch> {
public:
    // With answersDispatch false the sink refuses IID_IDispatch, and Advise then turns it down.
    explicit Sink(bool answersDispatch = true) : answersDispatch_(answersDispatch) {}
    HRESULT GetTypeInfoCount(UINT *) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override { return E_NOTIMPL; }
    // Records the dispid and the first rgvarg entry, which is the last argument, or -1 when no
    // argument is passed. If unadviseFrom is set, the sink removes itself from that point while
    // the event is firing, then returns failWith.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS *params, VARIANT *, EXCEPINFO *, UINT *) override {
        received.push_back({id, params->cArgs ? params->rgvarg[0].lVal : -1});
        if (unadviseFrom) unadviseFrom->Unadvise(cookie);
        return failWith;
    }
    std::vector<std::pair<DISPID, LONG>> received;
    IConnectionPoint *unadviseFrom = nullptr;
    DWORD cookie = 0;
    HRESULT failWith = S_OK;

private:
    IUnknown *interfaceFor(REFIID iid) override {
        if (iid == IID_IUnknown || (answersDispatch_ && iid == IID_IDispatch)) return static_cast<IDispatch *>(this);
        return nullptr;
    }
    bool answersDispatch_;
};

// SetUp leaves probe holding one reference. TearDown releases it and expects the counter back at
// zero, so any test that releases the object itself must set probe to nullptr.
class ComObject : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(createInstance<Probe>(IID_IDispatch, reinterpret_cast<void **>(&probe), &alive), S_OK);
    }
    void TearDown() override {
        if (probe) probe->Release();
        EXPECT_EQ(alive, 0);
    }
    // Arguments are given last first, as DISPPARAMS holds them, and no argument is named. riid
    // defaults to IID_NULL, the only id Invoke accepts. The vector is a copy, so its storage lives
    // for the whole call.
    HRESULT invoke(DISPID id, std::vector<VARIANT> argsLastFirst, VARIANT *result = nullptr, UINT *argErr = nullptr,
                   WORD flags = DISPATCH_METHOD, const IID &riid = IID_NULL) {
        DISPPARAMS params{argsLastFirst.data(), nullptr, UINT(argsLastFirst.size()), 0};
        return probe->Invoke(id, riid, LOCALE_USER_DEFAULT, flags, &params, result, nullptr, argErr);
    }
    int alive = 0;
    IDispatch *probe = nullptr;
};

// VariantInit runs first, so every field other than vt holds what VariantInit left.
VARIANT var(VARTYPE vt) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    return v;
}
VARIANT i4(LONG value) {
    VARIANT v = var(VT_I4);
    v.lVal = value;
    return v;
}
VARIANT r8(double value) {
    VARIANT v = var(VT_R8);
    v.dblVal = value;
    return v;
}

TEST_F(ComObject, QueryInterfaceKeepsOneIdentityAndRefusesWhatItLacks) {
    IUnknown *u1 = nullptr, *u2 = nullptr;
    IConnectionPointContainer *container = nullptr;
    ASSERT_EQ(probe->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&u1)), S_OK);
    ASSERT_EQ(probe->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void **>(&container)), S_OK);
    ASSERT_EQ(container->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&u2)), S_OK);
    EXPECT_EQ(u1, u2);
    IDispatch *viaOwnIid = nullptr;
    ASSERT_EQ(container->QueryInterface(DIID_Probe, reinterpret_cast<void **>(&viaOwnIid)), S_OK);
    EXPECT_EQ(viaOwnIid, probe);

    // Preset to a non-null value so the test proves that a refused QueryInterface writes nullptr.
    void *none = &alive;
    EXPECT_EQ(probe->QueryInterface(IID_IObjectSafety, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(probe->QueryInterface(IID_IUnknown, nullptr), E_POINTER);

    // SetUp's reference + four handed out here
    EXPECT_EQ(probe->AddRef(), 6u);
    // The count is 1 from SetUp plus u1, container, u2 and viaOwnIid. AddRef therefore gives 6 and
    // this Release returns it to 5; releasing the four below leaves 1, with the object still
    // alive.
    EXPECT_EQ(probe->Release(), 5u);
    for (IUnknown *p : {u1, u2, static_cast<IUnknown *>(container), static_cast<IUnknown *>(viaOwnIid)}) p->Release();
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(probe->Release(), 0u);
    // Already destroyed, so TearDown must not release it again.
    probe = nullptr;
    EXPECT_EQ(alive, 0);
}

TEST_F(ComObject, NamesGiveDispidsWithoutRegardToCase) {
    std::u16string add = u"aDD", b = u"B", unknown = u"Subtract";
    LPOLESTR names[] = {add.data(), b.data()};
    DISPID ids[2] = {};
    EXPECT_EQ(probe->GetIDsOfNames(IID_NULL, names, 2, LOCALE_USER_DEFAULT, ids), S_OK);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 1);  // parameter b is the second
    names[0] = unknown.data();
    // An unknown name fails the whole call and marks its slot DISPID_UNKNOWN.
    EXPECT_EQ(probe->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], DISPID_UNKNOWN);
    // Preset to 9 so the check proves the call writes the count; 0 means no type information is
    // offered.
    UINT count = 9;
    EXPECT_EQ(probe->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
}

TEST_F(ComObject, InvokeChecksAndConvertsArguments) {
    LONG byRef = 40;
    VARIANT ref = var(VT_I4 | VT_BYREF);
    ref.plVal = &byRef;
    VARIANT holder = i4(5);
    VARIANT viaVariant = var(VT_VARIANT | VT_BYREF);
    viaVariant.pvarVal = &holder;
    VARIANT shortValue = var(VT_I2);
    shortValue.iVal = -3;
    struct Case {
        const char *what;
        std::vector<VARIANT> args;  // last first
        HRESULT expected;
        LONG sum;
        UINT argErr;
    } cases[] = {
        {"longs", {i4(2), i4(1)}, S_OK, 3, 0},
        {"by reference", {ref, i4(2)}, S_OK, 42, 0},
        {"variant by reference", {viaVariant, shortValue}, S_OK, 2, 0},
        {"whole double", {r8(3.0), i4(1)}, S_OK, 4, 0},
        {"fraction", {r8(3.5), i4(1)}, DISP_E_TYPEMISMATCH, 0, 0},
        {"string for a long", {i4(1), var(VT_BSTR)}, DISP_E_TYPEMISMATCH, 0, 1},
        {"too few", {i4(1)}, DISP_E_BADPARAMCOUNT, 0, 99},
        {"too many", {i4(1), i4(1), i4(1)}, DISP_E_BADPARAMCOUNT, 0, 99},
    };
    // Worked cases. "by reference" dereferences 40 and adds 2, giving 42. "variant by reference"
    // follows the pointer to holder's 5 and adds the VT_I2 -3, giving 2. 3.0 converts to 3 for a
    // sum of 4, but 3.5 has a fraction and is refused. For the BSTR, argErr is 1, its index in
    // rgvarg. Count errors leave argErr at its preset 99.
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both outputs are preset so the checks show what Invoke wrote.
        VARIANT result = i4(-1);
        UINT argErr = 99;
        EXPECT_EQ(invoke(1, c.args, &result, &argErr), c.expected);
        if (c.expected == S_OK) {
            EXPECT_EQ(result.vt, VT_I4);
            EXPECT_EQ(result.lVal, c.sum);
        } else {
            EXPECT_EQ(argErr, c.argErr);
        }
    }
    // Dispid 7 is not in the method table.
    EXPECT_EQ(invoke(7, {}), DISP_E_MEMBERNOTFOUND);
    // A property get of a method is refused, but a call whose flags also allow method invocation
    // succeeds.
    EXPECT_EQ(invoke(1, {i4(1), i4(2)}, nullptr, nullptr, DISPATCH_PROPERTYGET), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(invoke(1, {i4(1), i4(2)}, nullptr, nullptr, DISPATCH_METHOD | DISPATCH_PROPERTYGET), S_OK);
    // Any riid other than IID_NULL is refused, even the object's own dispinterface id.
    EXPECT_EQ(invoke(1, {i4(1), i4(2)}, nullptr, nullptr, DISPATCH_METHOD, DIID_Probe), DISP_E_UNKNOWNINTERFACE);
    DISPID named = 0;
    VARIANT two[2] = {i4(1), i4(2)};
    // cNamedArgs of 1 is enough to draw DISP_E_NONAMEDARGS.
    DISPPARAMS withNames{two, &named, 2, 1};
    EXPECT_EQ(probe->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &withNames, nullptr, nullptr, nullptr),
              DISP_E_NONAMEDARGS);
}

TEST_F(ComObject, ByReferenceStringsComeBackAndByValueOnesStayPut) {
    Bstr text(u"original");
    VARIANT ref = var(VT_BSTR | VT_BYREF);
    // slot is the address of the BSTR that text owns, so Swap replaces it in place.
    ref.pbstrVal = text.slot();
    EXPECT_EQ(invoke(2, {ref}), S_OK);
    EXPECT_EQ(text.view(), u"swapped");

    Bstr value(u"kept");
    VARIANT byValue = var(VT_BSTR);
    byValue.bstrVal = value.get();
    EXPECT_EQ(invoke(2, {byValue}), S_OK);  // a script passing a plain string
    EXPECT_EQ(value.view(), u"kept");

    // Arguments go last first, so byValue fills the BSTR parameter and i4(9) fills the VARIANT
    // one.
    EXPECT_EQ(invoke(3, {i4(9), byValue}), S_OK);  // BSTR by value, anything as VARIANT
    EXPECT_EQ(static_cast<Probe *>(probe)->taken, u"kept");
    // A by-reference BSTR also satisfies a by-value BSTR parameter; it still reads "swapped" from
    // the first call.
    EXPECT_EQ(invoke(3, {i4(9), ref}), S_OK);
    EXPECT_EQ(static_cast<Probe *>(probe)->taken, u"swapped");
}

TEST_F(ComObject, EventsReachEveryAdvisedSinkInOrder) {
    IConnectionPointContainer *container = nullptr;
    IConnectionPoint *point = nullptr;
    ASSERT_EQ(probe->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void **>(&container)), S_OK);
    // DIID_Probe is the object's own dispinterface, not an event id, so no connection point
    // answers to it.
    EXPECT_EQ(container->FindConnectionPoint(DIID_Probe, &point), CONNECT_E_NOCONNECTION);
    ASSERT_EQ(container->FindConnectionPoint(DIID_ProbeEvents, &point), S_OK);
    IConnectionPointContainer *back = nullptr;
    // back carries its own reference and must be released.
    ASSERT_EQ(point->GetConnectionPointContainer(&back), S_OK);
    EXPECT_EQ(back, container);
    back->Release();

    // Each Sink starts with the one reference held here. The final Release calls expect 0, which
    // shows the point gave back every reference it took.
    auto *first = new Sink, *second = new Sink, *deaf = new Sink(false);
    DWORD cookie1 = 0, cookie2 = 0, cookie3 = 7;
    // The deaf sink fails the IDispatch query, so Advise refuses it and zeroes the preset cookie.
    EXPECT_EQ(point->Advise(deaf, &cookie3), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie3, 0u);
    ASSERT_EQ(point->Advise(first, &cookie1), S_OK);
    ASSERT_EQ(point->Advise(second, &cookie2), S_OK);
    EXPECT_NE(cookie1, cookie2);

    IEnumConnections *connections = nullptr;
    ASSERT_EQ(point->EnumConnections(&connections), S_OK);
    CONNECTDATA data[3];
    ULONG fetched = 0;
    // Asking for 3 when only 2 sinks exist returns S_FALSE with fetched 2, in the order the sinks
    // were advised. Each pUnk carries a reference that the loop below releases.
    EXPECT_EQ(connections->Next(3, data, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(data[0].dwCookie, cookie1);
    EXPECT_EQ(data[1].dwCookie, cookie2);
    for (ULONG i = 0; i < fetched; ++i) data[i].pUnk->Release();
    connections->Release();

    // The first sink fails and unadvises itself during the event; the second still hears it.
    first->unadviseFrom = point;
    first->cookie = cookie1;
    first->failWith = E_FAIL;
    VARIANT arg = i4(11);
    auto &events = static_cast<Probe *>(probe)->events();
    // The first sink's E_FAIL becomes the fire result, yet the second sink still hears the event.
    // The first sink's self-removal during firing leaves one sink.
    EXPECT_EQ(events.fire(5, &arg, 1), E_FAIL);
    EXPECT_EQ(events.sinkCount(), 1u);
    arg.lVal = 12;
    EXPECT_EQ(events.fire(5, &arg, 1), S_OK);
    EXPECT_EQ(first->received, (std::vector<std::pair<DISPID, LONG>>{{5, 11}}));
    EXPECT_EQ(second->received, (std::vector<std::pair<DISPID, LONG>>{{5, 11}, {5, 12}}));
    // The first sink already removed cookie1 itself.
    EXPECT_EQ(point->Unadvise(cookie1), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point->Unadvise(cookie2), S_OK);

    IEnumConnectionPoints *points = nullptr;
    ASSERT_EQ(container->EnumConnectionPoints(&points), S_OK);
    IConnectionPoint *listed[2] = {};
    // Only one connection point is listed, and it is the same pointer FindConnectionPoint gave.
    EXPECT_EQ(points->Next(2, listed, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(listed[0], point);
    listed[0]->Release();
    points->Release();

    EXPECT_EQ(first->Release(), 0u);
    EXPECT_EQ(second->Release(), 0u);
    EXPECT_EQ(deaf->Release(), 0u);
    point->Release();
    container->Release();
}

}  // namespace
