/* The COM layer: in-process servers, their class factories, dispatch and event interfaces,
 * BSTR and VARIANT, and the registry file that maps class ids and ProgIDs to modules.
 *
 * Names, types and layouts follow the Windows COM C binding, so a host written in plain C
 * (C11) against them compiles and runs here: interfaces are structs whose first member
 * lpVtbl points at a table of functions taking the interface pointer first. In C++ the
 * same interfaces are abstract classes whose vtables have that very layout. WCHAR and
 * OLECHAR are 16-bit (UTF-16); BSTR is length-prefixed UTF-16.
 *
 * The Zel* functions and types at the end are this layer's own: registering classes and
 * type libraries in the registry file, and reading a registered type library's facts. */
#ifndef ZEL_COM_H
#define ZEL_COM_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "zel/wintypes.h"

/* Everything declared here is exported by libzelplatform.so, which hides its internals. */
#pragma GCC visibility push(default)

#ifdef __cplusplus
extern "C" {
#endif

/* ---- basic types ---- */

typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef int INT;
typedef char CHAR;
typedef float FLOAT;
typedef double DOUBLE;
typedef void *LPVOID;
typedef void *PVOID;
typedef LONG HRESULT;
typedef LONG SCODE;
typedef DWORD LCID;
typedef LONG DISPID;
typedef USHORT VARTYPE;
typedef SHORT VARIANT_BOOL;
#ifdef __cplusplus
typedef char16_t WCHAR; /* so that u"..." literals are OLECHAR strings in C++ too */
#else
typedef uint16_t WCHAR; /* u"..." literals (char16_t of <uchar.h>) have this type */
#endif
typedef WCHAR OLECHAR;
typedef OLECHAR *LPOLESTR;
typedef const OLECHAR *LPCOLESTR;
typedef OLECHAR *BSTR;

#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

typedef struct _GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} GUID;
typedef GUID IID;
typedef GUID CLSID;
#ifdef __cplusplus
typedef const GUID &REFGUID;
typedef const IID &REFIID;
typedef const CLSID &REFCLSID;
#else
typedef const GUID *REFGUID;
typedef const IID *REFIID;
typedef const CLSID *REFCLSID;
#endif

#ifdef __cplusplus
}
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !IsEqualGUID(a, b); }
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)
extern "C" {
#else
#define IsEqualGUID(a, b) (memcmp((a), (b), sizeof(GUID)) == 0)
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)
#endif

/* ---- HRESULT values ---- */

#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_ABORT ((HRESULT)0x80004004L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_UNEXPECTED ((HRESULT)0x8000FFFFL)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define E_ACCESSDENIED ((HRESULT)0x80070005L)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111L)
#define REGDB_E_READREGDB ((HRESULT)0x80040150L)
#define REGDB_E_WRITEREGDB ((HRESULT)0x80040151L)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3L)
#define CO_E_DLLNOTFOUND ((HRESULT)0x800401F8L)
#define CO_E_ERRORINDLL ((HRESULT)0x800401F9L)
#define SELFREG_E_TYPELIB ((HRESULT)0x80040200L)
#define SELFREG_E_CLASS ((HRESULT)0x80040201L)
#define CONNECT_E_NOCONNECTION ((HRESULT)0x80040200L)
#define CONNECT_E_ADVISELIMIT ((HRESULT)0x80040201L)
#define CONNECT_E_CANNOTCONNECT ((HRESULT)0x80040202L)
#define DISP_E_UNKNOWNINTERFACE ((HRESULT)0x80020001L)
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003L)
#define DISP_E_PARAMNOTFOUND ((HRESULT)0x80020004L)
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005L)
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006L)
#define DISP_E_NONAMEDARGS ((HRESULT)0x80020007L)
#define DISP_E_BADVARTYPE ((HRESULT)0x80020008L)
#define DISP_E_EXCEPTION ((HRESULT)0x80020009L)
#define DISP_E_BADINDEX ((HRESULT)0x8002000BL)
#define DISP_E_BADPARAMCOUNT ((HRESULT)0x8002000EL)
#define TYPE_E_REGISTRYACCESS ((HRESULT)0x8002801CL)
#define TYPE_E_LIBNOTREGISTERED ((HRESULT)0x8002801DL)
#define TYPE_E_INVALIDSTATE ((HRESULT)0x80028029L)
#define TYPE_E_ELEMENTNOTFOUND ((HRESULT)0x8002802BL)

/* ---- interface and class ids ---- */

extern const IID IID_NULL;
extern const IID IID_IUnknown;                  /* {00000000-0000-0000-C000-000000000046} */
extern const IID IID_IClassFactory;             /* {00000001-0000-0000-C000-000000000046} */
extern const IID IID_IDispatch;                 /* {00020400-0000-0000-C000-000000000046} */
extern const IID IID_IConnectionPointContainer; /* {B196B284-BAB4-101A-B69C-00AA00341D07} */
extern const IID IID_IEnumConnectionPoints;     /* {B196B285-BAB4-101A-B69C-00AA00341D07} */
extern const IID IID_IConnectionPoint;          /* {B196B286-BAB4-101A-B69C-00AA00341D07} */
extern const IID IID_IEnumConnections;          /* {B196B287-BAB4-101A-B69C-00AA00341D07} */
extern const IID IID_IObjectSafety;             /* {CB5BDC81-93C1-11CF-8F20-00805F2CD064} */
extern const IID IID_IPersistStorage;           /* {0000010A-0000-0000-C000-000000000046} */
extern const IID IID_IPersistStreamInit;        /* {7FD52380-4E07-101B-AE2D-08002B2EC713} */
extern const IID IID_IPersistPropertyBag;       /* {37D84F60-42CB-11CE-8135-00AA004BB851} */
extern const IID IID_IPersistMemory;            /* {BD1AE5E0-A6AE-11CE-BD37-504200C10000} */

/* ---- strings ---- */

/* A BSTR points just past a 32-bit count of its bytes (not counting the terminating NUL
 * character that follows them); it may hold NUL characters; NULL is the empty string. */
BSTR SysAllocString(const OLECHAR *text);
BSTR SysAllocStringLen(const OLECHAR *text, UINT length);   /* text NULL: zero-filled */
BSTR SysAllocStringByteLen(const char *bytes, UINT length); /* bytes NULL: left uninitialised, as on Windows */
int SysReAllocString(BSTR *string, const OLECHAR *text);
UINT SysStringLen(BSTR string);
UINT SysStringByteLen(BSTR string);
void SysFreeString(BSTR string);

/* ---- VARIANT ---- */

enum VARENUM {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VOID = 24,
    VT_HRESULT = 25,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0xFFF
};

struct IUnknown;
struct IDispatch;
#ifndef __cplusplus
typedef struct IUnknown IUnknown;
typedef struct IDispatch IDispatch;
#endif

typedef struct tagVARIANT VARIANT;
struct tagVARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        BSTR bstrVal;
        struct IUnknown *punkVal;
        struct IDispatch *pdispVal;
        CHAR cVal;
        USHORT uiVal;
        ULONG ulVal;
        ULONGLONG ullVal;
        INT intVal;
        UINT uintVal;
        BYTE *pbVal;
        SHORT *piVal;
        LONG *plVal;
        LONGLONG *pllVal;
        FLOAT *pfltVal;
        DOUBLE *pdblVal;
        VARIANT_BOOL *pboolVal;
        SCODE *pscode;
        BSTR *pbstrVal;
        struct IUnknown **ppunkVal;
        struct IDispatch **ppdispVal;
        VARIANT *pvarVal;
        PVOID byref;
        INT *pintVal;
        UINT *puintVal;
        struct {
            PVOID pvRecord;
            PVOID pRecInfo;
        };
    };
};
typedef VARIANT VARIANTARG;

void VariantInit(VARIANTARG *variant);
/* Frees what the variant owns (a BSTR, a reference to an interface), leaves it VT_EMPTY. */
HRESULT VariantClear(VARIANTARG *variant);
/* Copies by value: a BSTR is duplicated, an interface gains a reference. */
HRESULT VariantCopy(VARIANTARG *destination, const VARIANTARG *source);

/* ---- dispatch ---- */

typedef struct tagDISPPARAMS {
    VARIANTARG *rgvarg; /* arguments, last one first */
    DISPID *rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
} DISPPARAMS;

typedef struct tagEXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    PVOID pvReserved;
    HRESULT (*pfnDeferredFillIn)(struct tagEXCEPINFO *);
    SCODE scode;
} EXCEPINFO;

#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8
#define DISPID_UNKNOWN (-1)
#define DISPID_VALUE 0
#define DISPID_PROPERTYPUT (-3)
#define DISPID_ABOUTBOX (-552)
#define LOCALE_USER_DEFAULT 0x400
#define LOCALE_SYSTEM_DEFAULT 0x800

/* ---- class contexts, initialisation ---- */

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_REMOTE_SERVER 0x10
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_ALL (CLSCTX_INPROC | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define COINIT_APARTMENTTHREADED 0x2
#define COINIT_MULTITHREADED 0x0

/* ---- safe-for-scripting options ---- */

#define INTERFACESAFE_FOR_UNTRUSTED_CALLER 0x00000001
#define INTERFACESAFE_FOR_UNTRUSTED_DATA 0x00000002
#define INTERFACE_USES_DISPEX 0x00000004
#define INTERFACE_USES_SECURITY_MANAGER 0x00000008

/* ---- OLE miscellaneous status bits a control registers ---- */

#define OLEMISC_RECOMPOSEONRESIZE 0x1
#define OLEMISC_CANTLINKINSIDE 0x10
#define OLEMISC_INSIDEOUT 0x80
#define OLEMISC_ACTIVATEWHENVISIBLE 0x100
#define OLEMISC_SETCLIENTSITEFIRST 0x20000

/* ---- interfaces ---- */

typedef struct tagCONNECTDATA {
    struct IUnknown *pUnk;
    DWORD dwCookie;
} CONNECTDATA;

struct ITypeInfo; /* not provided: type facts are read with ZelLoadRegTypeLib below */

#ifdef __cplusplus
} /* extern "C" */

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID riid, void **ppvObject) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
};

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown *pUnkOuter, REFIID riid, void **ppvObject) = 0;
    virtual HRESULT LockServer(BOOL fLock) = 0;
};

struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(UINT *pctinfo) = 0;
    virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo **ppTInfo) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR *rgszNames, UINT cNames, LCID lcid, DISPID *rgDispId) = 0;
    virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS *pDispParams,
                           VARIANT *pVarResult, EXCEPINFO *pExcepInfo, UINT *puArgErr) = 0;
};

struct IConnectionPointContainer;

struct IConnectionPoint : IUnknown {
    virtual HRESULT GetConnectionInterface(IID *pIID) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer **ppCPC) = 0;
    virtual HRESULT Advise(IUnknown *pUnkSink, DWORD *pdwCookie) = 0;
    virtual HRESULT Unadvise(DWORD dwCookie) = 0;
    virtual HRESULT EnumConnections(struct IEnumConnections **ppEnum) = 0;
};

struct IEnumConnections : IUnknown {
    virtual HRESULT Next(ULONG cConnections, CONNECTDATA *rgcd, ULONG *pcFetched) = 0;
    virtual HRESULT Skip(ULONG cConnections) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnections **ppEnum) = 0;
};

struct IEnumConnectionPoints : IUnknown {
    virtual HRESULT Next(ULONG cConnections, IConnectionPoint **ppCP, ULONG *pcFetched) = 0;
    virtual HRESULT Skip(ULONG cConnections) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnectionPoints **ppEnum) = 0;
};

struct IConnectionPointContainer : IUnknown {
    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints **ppEnum) = 0;
    virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint **ppCP) = 0;
};

struct IObjectSafety : IUnknown {
    virtual HRESULT GetInterfaceSafetyOptions(REFIID riid, DWORD *pdwSupportedOptions, DWORD *pdwEnabledOptions) = 0;
    virtual HRESULT SetInterfaceSafetyOptions(REFIID riid, DWORD dwOptionSetMask, DWORD dwEnabledOptions) = 0;
};

extern "C" {
#else /* C: each interface is a pointer to its table of functions */

typedef struct IClassFactory IClassFactory;
typedef struct IConnectionPoint IConnectionPoint;
typedef struct IConnectionPointContainer IConnectionPointContainer;
typedef struct IEnumConnections IEnumConnections;
typedef struct IEnumConnectionPoints IEnumConnectionPoints;
typedef struct IObjectSafety IObjectSafety;
typedef struct ITypeInfo ITypeInfo;

typedef struct IUnknownVtbl {
    HRESULT (*QueryInterface)(IUnknown *This, REFIID riid, void **ppvObject);
    ULONG (*AddRef)(IUnknown *This);
    ULONG (*Release)(IUnknown *This);
} IUnknownVtbl;
struct IUnknown {
    const IUnknownVtbl *lpVtbl;
};

typedef struct IClassFactoryVtbl {
    HRESULT (*QueryInterface)(IClassFactory *This, REFIID riid, void **ppvObject);
    ULONG (*AddRef)(IClassFactory *This);
    ULONG (*Release)(IClassFactory *This);
    HRESULT (*CreateInstance)(IClassFactory *This, IUnknown *pUnkOuter, REFIID riid, void **ppvObject);
    HRESULT (*LockServer)(IClassFactory *This, BOOL fLock);
} IClassFactoryVtbl;
struct IClassFactory {
    const IClassFactoryVtbl *lpVtbl;
};

typedef struct IDispatchVtbl {
    HRESULT (*QueryInterface)(IDispatch *This, REFIID riid, void **ppvObject);
    ULONG (*AddRef)(IDispatch *This);
    ULONG (*Release)(IDispatch *This);
    HRESULT (*GetTypeInfoCount)(IDispatch *This, UINT *pctinfo);
    HRESULT (*GetTypeInfo)(IDispatch *This, UINT iTInfo, LCID lcid, ITypeInfo **ppTInfo);
    HRESULT (*GetIDsOfNames)
    (IDispatch *This, REFIID riid, LPOLESTR *rgszNames, UINT cNames, LCID lcid, DISPID *rgDispId);
    HRESULT (*Invoke)
    (IDispatch *This, DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS *pDispParams,
     VARIANT *pVarResult, EXCEPINFO *pExcepInfo, UINT *puArgErr);
} IDispatchVtbl;
struct IDispatch {
    const IDispatchVtbl *lpVtbl;
};

typedef struct IConnectionPointVtbl {
    HRESULT (*QueryInterface)(IConnectionPoint *This, REFIID riid, void **ppvObject);
    ULONG (*AddRef)(IConnectionPoint *This);
    ULONG (*Release)(IConnectionPoint *This);
    HRESULT (*GetConnectionInterface)(IConnectionPoint *This, IID *pIID);
    HRESULT (*GetConnectionPointContainer)(IConnectionPoint *This, IConnectionPointContainer **ppCPC);
    HRESULT (*Advise)(IConnectionPoint *This, IUnknown *pUnkSink, DWORD *pdwCookie);
    HRESULT (*Unadvise)(IConnectionPoint *This, DWORD dwCookie);
    HRESULT (*EnumConnections)(IConnectionPoint *This, IEnumConnections **ppEnum);
} IConnectionPointVtbl;
struct IConnectionPoint {
    const IConnectionPointVtbl *lpVtbl;
};

typedef struct IEnumConnectionsVtbl {
    HRESULT (*QueryInterface)(IEnumConnections *This, REFIID riid, void **ppvObject);
    ULONG (*AddRef)(IEnumConnections *This);
    ULONG (*Release)(IEnumConnections *This);
    HRESULT (*Next)(IEnumConnections *This, ULONG cConnections, CONNECTDATA *rgcd, ULONG *pcFetched);
    HRESULT (*Skip)(IEnumConnections *This, ULONG cConnections);
    HRESULT (*Reset)(IEnumConnections *This);
    HRESULT (*Clone)(IEnumConnections *This, IEnumConnections **ppEnum);
} IEnumConnectionsVtbl;
struct IEnumConnections {
    const IEnumConnectionsVtbl *lpVtbl;
};

typedef struct IEnumConnectionPointsVtbl {
    HRESULT (*QueryInterface)(IEnumConnectionPoints *This, REFIID riid, void **ppvObject);
    ULONG (*AddRef)(IEnumConnectionPoints *This);
    ULONG (*Release)(IEnumConnectionPoints *This);
    HRESULT (*Next)(IEnumConnectionPoints *This, ULONG cConnections, IConnectionPoint **ppCP, ULONG *pcFetched);
    HRESULT (*Skip)(IEnumConnectionPoints *This, ULONG cConnections);
    HRESULT (*Reset)(IEnumConnectionPoints *This);
    HRESULT (*Clone)(IEnumConnectionPoints *This, IEnumConnectionPoints **ppEnum);
} IEnumConnectionPointsVtbl;
struct IEnumConnectionPoints {
    const IEnumConnectionPointsVtbl *lpVtbl;
};

typedef struct IConnectionPointContainerVtbl {
    HRESULT (*QueryInterface)(IConnectionPointContainer *This, REFIID riid, void **ppvObject);
    ULONG (*AddRef)(IConnectionPointContainer *This);
    ULONG (*Release)(IConnectionPointContainer *This);
    HRESULT (*EnumConnectionPoints)(IConnectionPointContainer *This, IEnumConnectionPoints **ppEnum);
    HRESULT (*FindConnectionPoint)(IConnectionPointContainer *This, REFIID riid, IConnectionPoint **ppCP);
} IConnectionPointContainerVtbl;
struct IConnectionPointContainer {
    const IConnectionPointContainerVtbl *lpVtbl;
};

typedef struct IObjectSafetyVtbl {
    HRESULT (*QueryInterface)(IObjectSafety *This, REFIID riid, void **ppvObject);
    ULONG (*AddRef)(IObjectSafety *This);
    ULONG (*Release)(IObjectSafety *This);
    HRESULT (*GetInterfaceSafetyOptions)
    (IObjectSafety *This, REFIID riid, DWORD *pdwSupportedOptions, DWORD *pdwEnabledOptions);
    HRESULT (*SetInterfaceSafetyOptions)
    (IObjectSafety *This, REFIID riid, DWORD dwOptionSetMask, DWORD dwEnabledOptions);
} IObjectSafetyVtbl;
struct IObjectSafety {
    const IObjectSafetyVtbl *lpVtbl;
};

#endif /* __cplusplus */

/* ---- the runtime ---- */

/* Per thread, counted: S_OK the first time, S_FALSE when already initialised. Creating
 * objects needs an initialised thread (else CO_E_NOTINITIALIZED). */
HRESULT CoInitialize(LPVOID reserved);
HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
/* The last call of a thread offers every loaded module to be unloaded (DllCanUnloadNow). */
void CoUninitialize(void);
/* Unloads the loaded modules whose DllCanUnloadNow answers S_OK. */
void CoFreeUnusedLibraries(void);

/* Loads the module registered for the class (by its stored path, through the library
 * loader) and asks its DllGetClassObject. Only in-process servers exist here. */
HRESULT CoGetClassObject(REFCLSID rclsid, DWORD clsContext, LPVOID serverInfo, REFIID riid, LPVOID *ppv);
HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown *pUnkOuter, DWORD clsContext, REFIID riid, LPVOID *ppv);

/* ProgID to class id through the registry file; CO_E_CLASSSTRING when unknown. */
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID *clsid);
/* "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (any case) or a registered ProgID. */
HRESULT CLSIDFromString(LPCOLESTR text, CLSID *clsid);
HRESULT IIDFromString(LPCOLESTR text, IID *iid);
/* Writes the braced upper-case form (39 characters with the NUL); returns that count, or
 * 0 when the buffer is too small. */
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size);

void *CoTaskMemAlloc(size_t size);
void CoTaskMemFree(void *memory);

/* ---- what a server module exports ---- */

typedef HRESULT (*LPFNGETCLASSOBJECT)(REFCLSID, REFIID, LPVOID *);
typedef HRESULT (*LPFNCANUNLOADNOW)(void);

/* ---- this layer's own: the registry file, type library facts, code-page strings ---- */

/* Type library facts, with the Windows type library's values. */
typedef enum tagTYPEKIND {
    TKIND_ENUM = 0,
    TKIND_RECORD,
    TKIND_MODULE,
    TKIND_INTERFACE,
    TKIND_DISPATCH,
    TKIND_COCLASS,
    TKIND_ALIAS,
    TKIND_UNION
} TYPEKIND;
#define TYPEFLAG_FAPPOBJECT 0x1
#define TYPEFLAG_FCANCREATE 0x2
#define TYPEFLAG_FLICENSED 0x4
#define TYPEFLAG_FPREDECLID 0x8
#define TYPEFLAG_FHIDDEN 0x10
#define TYPEFLAG_FCONTROL 0x20
#define TYPEFLAG_FDUAL 0x40
#define TYPEFLAG_FNONEXTENSIBLE 0x80
#define TYPEFLAG_FOLEAUTOMATION 0x100
#define TYPEFLAG_FRESTRICTED 0x200
#define TYPEFLAG_FAGGREGATABLE 0x400
#define TYPEFLAG_FDISPATCHABLE 0x1000
#define IMPLTYPEFLAG_FDEFAULT 0x1
#define IMPLTYPEFLAG_FSOURCE 0x2
#define IMPLTYPEFLAG_FRESTRICTED 0x4

/* Strings of a type library are UTF-8. */
typedef struct ZELTLPARAM {
    const char *name;
    VARTYPE vt; /* e.g. VT_I4, or VT_BSTR | VT_BYREF for BSTR* */
} ZELTLPARAM;

typedef struct ZELTLFUNC {
    DISPID memid;
    const char *name;
    const char *helpString; /* may be NULL */
    VARTYPE returnType;     /* VT_EMPTY: returns nothing */
    UINT paramCount;
    const ZELTLPARAM *params; /* in declaration order */
} ZELTLFUNC;

typedef struct ZELTLIMPLTYPE {
    const char *typeName; /* a type of the same library */
    INT implTypeFlags;    /* IMPLTYPEFLAG_* */
} ZELTLIMPLTYPE;

typedef struct ZELTLTYPE {
    const char *name;
    const GUID *guid;
    TYPEKIND kind;          /* TKIND_DISPATCH or TKIND_COCLASS */
    WORD typeFlags;         /* TYPEFLAG_* */
    const char *helpString; /* may be NULL */
    UINT funcCount;         /* dispatch interfaces: their methods and events */
    const ZELTLFUNC *funcs;
    UINT implTypeCount; /* coclasses: the interfaces they implement or source */
    const ZELTLIMPLTYPE *implTypes;
} ZELTLTYPE;

typedef struct ZELTYPELIB {
    const char *name;
    const GUID *libid;
    WORD majorVersion;
    WORD minorVersion;
    LCID lcid;
    const char *helpString; /* may be NULL */
    const char *helpFile;   /* may be NULL */
    UINT typeCount;
    const ZELTLTYPE *types;
} ZELTYPELIB;

/* A server module that carries a type library exports this function under the name
 * "DllGetTypeLib"; the description must live as long as the module stays loaded. */
typedef const ZELTYPELIB *(*LPFNGETTYPELIB)(void);

/* Checks a description: names present and unique, ids of each interface unique, every
 * implemented type present in the library. S_OK or TYPE_E_INVALIDSTATE. */
HRESULT ZelValidateTypeLib(const ZELTYPELIB *lib);
/* Validates the module's description and registers the library (id, version, name, help
 * string and file, module path) and each dispatch interface. On failure nothing is
 * written; TYPE_E_INVALIDSTATE, TYPE_E_REGISTRYACCESS. */
HRESULT ZelRegisterTypeLib(const ZELTYPELIB *lib, const char *modulePath);
HRESULT ZelUnRegisterTypeLib(REFGUID libid, WORD majorVersion, WORD minorVersion);
/* Loads the module registered for the library and returns its description, valid until
 * CoUninitialize unloads the module. TYPE_E_LIBNOTREGISTERED when it is not registered. */
HRESULT ZelLoadRegTypeLib(REFGUID libid, WORD majorVersion, WORD minorVersion, const ZELTYPELIB **lib);
/* The description of a type in a library by name, or NULL. */
const ZELTLTYPE *ZelFindType(const ZELTYPELIB *lib, const char *name);

/* What a class registers. Strings are UTF-8; NULL and 0 leave a value out. */
typedef struct ZELCLASSREG {
    const CLSID *clsid;
    const char *progId; /* also registered as its own key, pointing back */
    const char *userTypeName;
    const char *threadingModel; /* "Apartment", "Both", "Free" */
    const GUID *typeLib;
    WORD typeLibMajor;
    WORD typeLibMinor;
    DWORD miscStatus;  /* OLEMISC_* */
    INT toolboxBitmap; /* resource number, 0 for none */
    BOOL control;
    BOOL insertable;
} ZELCLASSREG;

/* Writes the class with the module's path; REGDB_E_WRITEREGDB when the file cannot be
 * written. Each call rewrites the registry file atomically. */
HRESULT ZelRegisterClass(const ZELCLASSREG *reg, const char *modulePath);
/* Removes the class and the ProgID that points at it; S_OK also when not registered. */
HRESULT ZelUnregisterClass(REFCLSID clsid);

/* Raw access to the registry file: keys like "CLSID\{...}", named string values (UTF-8).
 * ZelRegGetValue copies the value with its NUL and sets *size to the bytes it needs;
 * E_FAIL when the value is missing, E_OUTOFMEMORY (nothing copied) when it does not fit. */
HRESULT ZelRegSetValue(const char *key, const char *name, const char *value);
HRESULT ZelRegGetValue(const char *key, const char *name, char *buffer, DWORD *size);
HRESULT ZelRegDeleteKey(const char *key); /* the key and every key below it */
/* The registry file in use: ZEL_REGISTRY, else ${XDG_CONFIG_HOME:-~/.config}/zel/registry. */
HRESULT ZelRegistryPath(char *buffer, DWORD size);

/* The host path of the module holding the address (a function of a server, say), for
 * ZelRegisterClass and ZelRegisterTypeLib. */
HRESULT ZelModulePath(const void *address, char *buffer, DWORD size);

/* Strings in the system code page (UTF-8, or GBK with ZEL_ACP=CP936) to and from BSTR.
 * ZelBstrToAcp returns a NUL-terminated copy to free with CoTaskMemFree. */
BSTR ZelAcpToBstr(const char *text);
char *ZelBstrToAcp(BSTR string);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop

#endif
