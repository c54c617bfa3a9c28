/* A COM host in plain C: registers the test server module the way a registration tool
 * does, creates its object by ProgID, asks for interfaces, calls a method by dispid with a
 * long and a by-reference BSTR, receives the event through a connection point, reads the
 * type library's facts, and unregisters the module again. */
#define _POSIX_C_SOURCE 200809L
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "zel/com.h"
#include "tests/platform/comtest/ZelComTest.h"

/* Counts every failed CHECK over the whole run, so one failure does not stop the later checks;
   main turns a nonzero count into exit status 1. */
static int failures;
#define CHECK(cond)                                                            \
    do {                                                                       \
        if (!(cond)) {                                                         \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                        \
        }                                                                      \
    } while (0)

/* Counts the characters of the zero-terminated expected text, then requires the BSTR to have
   exactly that length and the same characters, so "ab" matches only a BSTR of length 2 holding
   "ab", not a longer one that starts with it. */
static int sameText(BSTR s, const OLECHAR *expected) {
    UINT n = 0;
    while (expected[n]) ++n;
    return SysStringLen(s) == n && memcmp(s, expected, n * sizeof(OLECHAR)) == 0;
}

/* ---- the event sink: an IDispatch in C ---- */

typedef struct Sink {
    IDispatch dispatch; /* first, so the interface pointer is the object */
    /* The sink lives on main's stack and is never freed, so Release only decrements; main checks
       that refs is back at 0 once the connection is gone. */
    ULONG refs;
    /* events counts accepted calls of dispid 1; lastCount and lastText keep the arguments of the
       most recent one. */
    int events;
    LONG lastCount;
    char lastText[64];
} Sink;

/* Answers with the same pointer for IUnknown, IDispatch and the event interface, so a connection
   point can ask for any of them; each success adds a reference that the caller must release. */
static HRESULT sinkQueryInterface(IDispatch *This, REFIID riid, void **ppv) {
    if (IsEqualIID(riid, &IID_IUnknown) || IsEqualIID(riid, &IID_IDispatch) || IsEqualIID(riid, &DIID__DEchoEvents)) {
        *ppv = This;
        This->lpVtbl->AddRef(This);
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}
static ULONG sinkAddRef(IDispatch *This) { return ++((Sink *)This)->refs; }
static ULONG sinkRelease(IDispatch *This) { return --((Sink *)This)->refs; }
/* Reports no type information; together with GetTypeInfo and GetIDsOfNames failing, the sink can
   be reached only by dispid through Invoke. */
static HRESULT sinkGetTypeInfoCount(IDispatch *This, UINT *count) {
    (void)This;
    *count = 0;
    return S_OK;
}
static HRESULT sinkGetTypeInfo(IDispatch *This, UINT index, LCID lcid, ITypeInfo **info) {
    (void)This, (void)index, (void)lcid;
    *info = NULL;
    return E_NOTIMPL;
}
static HRESULT sinkGetIDsOfNames(IDispatch *This, REFIID riid, LPOLESTR *names, UINT count, LCID lcid, DISPID *ids) {
    (void)This, (void)riid, (void)names, (void)count, (void)lcid, (void)ids;
    return E_NOTIMPL;
}
static HRESULT sinkInvoke(IDispatch *This, DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS *params,
                          VARIANT *result, EXCEPINFO *excep, UINT *argErr) {
    Sink *sink = (Sink *)This;
    char *text;
    (void)riid, (void)lcid, (void)result, (void)excep, (void)argErr;
    /* Checks the dispid, the flags and the argument count before touching rgvarg, so a call of any
       other shape never reads past cArgs. */
    if (id != 1 || !(flags & DISPATCH_METHOD) || params->cArgs != 2) return DISP_E_MEMBERNOTFOUND;
    /* arguments arrive last first: text, then count */
    if (params->rgvarg[0].vt != (VT_BSTR | VT_BYREF) || params->rgvarg[1].vt != VT_I4) return DISP_E_TYPEMISMATCH;
    ++sink->events;
    sink->lastCount = params->rgvarg[1].lVal;
    /* The converted text is copied into lastText, truncated to 63 bytes plus the terminator, and
       then freed with CoTaskMemFree. */
    text = ZelBstrToAcp(*params->rgvarg[0].pbstrVal);
    snprintf(sink->lastText, sizeof sink->lastText, "%s", text);
    CoTaskMemFree(text);
    return S_OK;
}
/* Entries follow IDispatchVtbl's order: the three IUnknown methods, then the four IDispatch ones. */
static const IDispatchVtbl sinkVtbl = {sinkQueryInterface, sinkAddRef,        sinkRelease, sinkGetTypeInfoCount,
                                       sinkGetTypeInfo,    sinkGetIDsOfNames, sinkInvoke};

/* ---- the steps ---- */

typedef HRESULT (*SelfRegister)(void);

/* Builds the library's path from the running program's own: reads /proc/self/exe, cuts it at the
   last slash and appends the library name, so /build/tests/com_c_host gives
   /build/tests/libZelComTest.so; returns NULL if the link can't be read or dlopen fails. */
static void *loadServer(void) {
    char exe[PATH_MAX], path[PATH_MAX + 32];
    /* readlink writes no terminator, so one byte is kept free for the one added below. */
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    char *slash;
    if (n <= 0) return NULL;
    exe[n] = 0;
    slash = strrchr(exe, '/');
    if (slash) *slash = 0;
    snprintf(path, sizeof path, "%s/libZelComTest.so", exe);
    return dlopen(path, RTLD_NOW);
}

/* Passes the address of a local BSTR, so the server may free the string and store a new one in its
   place; the final SysFreeString releases whichever string text holds after the call. */
static void callEcho(IDispatch *echo, LONG count, const OLECHAR *in, const OLECHAR *expected) {
    VARIANT args[2];
    DISPPARAMS params;
    BSTR text = SysAllocString(in);
    UINT argErr = 0;
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[0].vt = VT_BSTR | VT_BYREF; /* last argument first */
    args[0].pbstrVal = &text;
    args[1].vt = VT_I4;
    args[1].lVal = count;
    params.rgvarg = args;
    params.rgdispidNamedArgs = NULL;
    params.cArgs = 2;
    params.cNamedArgs = 0;
    /* No result VARIANT is passed because Repeat returns nothing; only the by-reference argument
       carries the answer back. */
    CHECK(echo->lpVtbl->Invoke(echo, 1, &IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, NULL, NULL,
                               &argErr) == S_OK);
    CHECK(sameText(text, expected));
    SysFreeString(text);
}

int main(void) {
    /* mkdtemp replaces the XXXXXX in place, so registry holds the folder's real name for the file
       names and rmdir below. */
    char registry[] = "/tmp/zel-com-host-XXXXXX";
    /* The 16 extra bytes fit "/registry.lock", 14 characters, plus the terminator. */
    char file[sizeof registry + 16];
    void *server;
    SelfRegister registerServer, unregisterServer;
    CLSID clsid;
    IDispatch *echo = NULL;
    /* none starts out non-null, pointing at clsid, so the later check proves that a failed
       QueryInterface really cleared it. */
    IUnknown *unknown1 = NULL, *unknown2 = NULL, *none = (IUnknown *)&clsid;
    IConnectionPointContainer *container = NULL;
    IConnectionPoint *point = NULL;
    IObjectSafety *safety = NULL;
    Sink sink = {{&sinkVtbl}, 0, 0, 0, {0}};
    DWORD cookie = 0, supported = 0, enabled = 0;
    /* The mixed case checks that GetIDsOfNames matches "Repeat" without regard to case. */
    LPOLESTR name = (LPOLESTR)u"rEPEAT";
    DISPID id = 0;
    const ZELTYPELIB *lib = NULL;
    const ZELTLTYPE *coclass, *events;
    OLECHAR text[40];

    /* Exit status 2 marks a setup failure, apart from the 1 of failed checks. */
    if (!mkdtemp(registry)) return 2;
    snprintf(file, sizeof file, "%s/registry", registry);
    setenv("ZEL_REGISTRY", file, 1);
    server = loadServer();
    CHECK(server != NULL);
    if (!server) return 1;
    *(void **)&registerServer = dlsym(server, "DllRegisterServer");
    *(void **)&unregisterServer = dlsym(server, "DllUnregisterServer");
    CHECK(registerServer && unregisterServer);
    if (!registerServer || !unregisterServer) return 1;

    /* The second CoInitialize on the same thread answers S_FALSE; the one CoUninitialize balances
       it and leaves one initialization open until the end of main. */
    CHECK(CoInitialize(NULL) == S_OK);
    CHECK(CoInitialize(NULL) == S_FALSE);
    CoUninitialize();
    CHECK(registerServer() == S_OK);

    /* creation by ProgID */
    CHECK(CLSIDFromProgID(u"ZelComTest.Echo.1", &clsid) == S_OK);
    CHECK(IsEqualCLSID(&clsid, &CLSID_Echo));
    /* 39 is the 38 characters of the braced GUID plus the terminator. */
    CHECK(StringFromGUID2(&clsid, text, 40) == 39);
    CHECK(memcmp(text, u"{6A1C0F52-3B7D-4E21-9A10-5C2E7B410D93}", 39 * sizeof(OLECHAR)) == 0);
    CHECK(CoCreateInstance(&clsid, NULL, CLSCTX_INPROC_SERVER, &IID_IDispatch, (void **)&echo) == S_OK);
    CHECK(echo != NULL);
    if (!echo) return 1;

    /* QueryInterface: one identity, E_NOINTERFACE with a null pointer for what it lacks */
    CHECK(echo->lpVtbl->QueryInterface(echo, &IID_IUnknown, (void **)&unknown1) == S_OK);
    CHECK(echo->lpVtbl->QueryInterface(echo, &IID_IConnectionPointContainer, (void **)&container) == S_OK);
    CHECK(container->lpVtbl->QueryInterface(container, &IID_IUnknown, (void **)&unknown2) == S_OK);
    CHECK(unknown1 == unknown2);
    /* Echo's interfaceFor has no answer for IClassFactory, so the query must fail and null the
       pointer. */
    CHECK(echo->lpVtbl->QueryInterface(echo, &IID_IClassFactory, (void **)&none) == E_NOINTERFACE);
    CHECK(none == NULL);
    /* Only unknown2 is released here; echo and unknown1 are held to the end to check the last
       reference counts. */
    unknown2->lpVtbl->Release(unknown2);

    /* safe for scripting */
    CHECK(echo->lpVtbl->QueryInterface(echo, &IID_IObjectSafety, (void **)&safety) == S_OK);
    CHECK(safety->lpVtbl->GetInterfaceSafetyOptions(safety, &IID_IDispatch, &supported, &enabled) == S_OK);
    CHECK(supported == (INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA));
    CHECK(enabled == INTERFACESAFE_FOR_UNTRUSTED_CALLER);
    safety->lpVtbl->Release(safety);

    /* names to dispids, then a call with a long and a by-reference BSTR */
    CHECK(echo->lpVtbl->GetIDsOfNames(echo, &IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id) == S_OK);
    CHECK(id == 1);
    /* Three times "ab" gives "ababab", written back through the by-reference argument. */
    callEcho(echo, 3, u"ab", u"ababab");

    /* events through the connection point */
    CHECK(container->lpVtbl->FindConnectionPoint(container, &DIID__DEchoEvents, &point) == S_OK);
    /* The cast is valid because dispatch is Sink's first member; Advise is expected to keep a
       reference to the sink until Unadvise. */
    CHECK(point->lpVtbl->Advise(point, (IUnknown *)&sink.dispatch, &cookie) == S_OK);
    CHECK(cookie != 0);
    /* Echo fires its event inside Invoke, so the sink's fields have changed by the time callEcho
       returns. */
    callEcho(echo, 2, u"\u4e2d", u"\u4e2d\u4e2d");
    CHECK(sink.events == 1);
    CHECK(sink.lastCount == 2);
    CHECK(strcmp(sink.lastText, "\xe4\xb8\xad\xe4\xb8\xad") == 0); /* UTF-8, the default code page */
    CHECK(point->lpVtbl->Unadvise(point, cookie) == S_OK);
    /* The cookie is no longer valid after the first Unadvise, so the second must report no
       connection. */
    CHECK(point->lpVtbl->Unadvise(point, cookie) == CONNECT_E_NOCONNECTION);
    callEcho(echo, 1, u"z", u"z");
    CHECK(sink.events == 1);
    /* Zero shows that the connection point released every reference it took on the sink. */
    CHECK(sink.refs == 0);
    point->lpVtbl->Release(point);
    container->lpVtbl->Release(container);

    /* the type library's facts, from the registered module */
    CHECK(ZelLoadRegTypeLib(&LIBID_EchoLib, 1, 0, &lib) == S_OK);
    if (lib) {
        CHECK(strcmp(lib->name, "EchoLib") == 0);
        CHECK(strcmp(lib->helpString, "Echo test module") == 0);
        coclass = ZelFindType(lib, "Echo");
        events = ZelFindType(lib, "_DEchoEvents");
        CHECK(coclass && coclass->kind == TKIND_COCLASS);
        CHECK(coclass && coclass->typeFlags == (TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL));
        CHECK(coclass && coclass->implTypeCount == 2 &&
              coclass->implTypes[1].implTypeFlags == (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE));
        CHECK(events && IsEqualIID(events->guid, &DIID__DEchoEvents) && events->funcs[0].memid == 1);
    }

    /* the last reference ends the object */
    CHECK(echo->lpVtbl->Release(echo) == 1);
    CHECK(unknown1->lpVtbl->Release(unknown1) == 0);

    /* unregistered: gone by ProgID and by class id */
    CHECK(unregisterServer() == S_OK);
    /* After unregistering, the ProgID, the class id and the type library each fail with their own
       error. */
    CHECK(CLSIDFromProgID(u"ZelComTest.Echo.1", &clsid) == CO_E_CLASSSTRING);
    CHECK(CoCreateInstance(&CLSID_Echo, NULL, CLSCTX_INPROC_SERVER, &IID_IDispatch, (void **)&echo) ==
          REGDB_E_CLASSNOTREG);
    CHECK(ZelLoadRegTypeLib(&LIBID_EchoLib, 1, 0, &lib) == TYPE_E_LIBNOTREGISTERED);
    /* Balances the first CoInitialize, so the creation below finds the thread uninitialized. */
    CoUninitialize();
    CHECK(CoCreateInstance(&CLSID_Echo, NULL, CLSCTX_INPROC_SERVER, &IID_IDispatch, (void **)&echo) ==
          CO_E_NOTINITIALIZED);

    dlclose(server);
    /* Both the registry file and its lock file must go first, because rmdir removes only an empty
       folder. */
    unlink(file);
    snprintf(file, sizeof file, "%s/registry.lock", registry);
    unlink(file);
    rmdir(registry);
    if (failures) fprintf(stderr, "%d checks failed\n", failures);
    return failures ? 1 : 0;
}
