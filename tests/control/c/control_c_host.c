/* A web page's capture session as a plain C host runs it through the COM layer: register
 * libZel_Camera.so, create the control by its ProgID, ask IObjectSafety, advise an event
 * sink, call ZelTestFunc and then DoModal through IDispatch::Invoke. The scripted operator
 * (ZEL_OPERATOR) presses the dialog's buttons offscreen on simulated cameras:
 *   session 1, DoModal(0, 1): two pages, "完成"; each file is gone once its event returned;
 *   session 2, DoModal(1, 0): two presses; the page limit 1 lets one through on the
 *   raw-sensor model, the UVC model has no page limit.
 * Every Zel_SaveFile event's Base64 must decode to the bytes of the file it names.
 * The argument names the cameras attached: "raw" (the default), "uvc", or both models
 * with the operator choosing the UVC model ("both-uvc") or the raw-sensor one ("both-raw"). */
#define _XOPEN_SOURCE 700
#include <dlfcn.h>
#include <ftw.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Zel_Camera.h"

static int failures;
#define CHECK(cond)                                                            \
    do {                                                                       \
        if (!(cond)) {                                                         \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                        \
        }                                                                      \
    } while (0)

static char drive[256]; /* the host folder of drive D */

/* ---- Base64 and files ---- */

static int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

/* Decodes text into out (malloc'd); returns the byte count, or -1 for text that is not
 * Base64 of the standard alphabet with padding. */
static long decodeBase64(const char *text, unsigned char **out) {
    size_t n = strlen(text), i;
    long size = 0;
    if (n % 4) return -1;
    *out = malloc(n / 4 * 3 + 1);
    for (i = 0; i < n; i += 4) {
        int v[4], k, pad = 0;
        for (k = 0; k < 4; ++k) {
            if (text[i + k] == '=' && i + 4 == n && k >= 2) {
                v[k] = 0;
                ++pad;
            } else if ((v[k] = base64Value(text[i + k])) < 0 || pad) {
                return -1;
            }
        }
        (*out)[size++] = (unsigned char)(v[0] << 2 | v[1] >> 4);
        if (pad < 2) (*out)[size++] = (unsigned char)((v[1] & 15) << 4 | v[2] >> 2);
        if (pad < 1) (*out)[size++] = (unsigned char)((v[2] & 3) << 6 | v[3]);
    }
    return size;
}

static long readHostFile(const char *path, unsigned char **out) {
    FILE *f = fopen(path, "rb");
    long size;
    if (!f) return -1;
    fseek(f, 0, SEEK_END);
    size = ftell(f);
    fseek(f, 0, SEEK_SET);
    *out = malloc((size_t)size + 1);
    if (fread(*out, 1, (size_t)size, f) != (size_t)size) size = -1;
    fclose(f);
    return size;
}

static void writeHostFile(const char *path, const char *text) {
    FILE *f = fopen(path, "wb");
    if (!f) return;
    fputs(text, f);
    fclose(f);
}

static int removeEntry(const char *path, const struct stat *st, int flag, struct FTW *ftw) {
    (void)st, (void)flag, (void)ftw;
    return remove(path);
}

/* ---- the event sink ---- */

typedef struct Sink {
    IDispatch dispatch;
    ULONG refs;
    int events;
    int matching;           /* events whose content equals the file's bytes */
    int presentDuringEvent; /* events whose file still existed while the event ran */
    char counts[8][16];
    char names[8][64];
    char fullNames[8][128];
} Sink;

static HRESULT sinkQueryInterface(IDispatch *This, REFIID riid, void **ppv) {
    if (IsEqualIID(riid, &IID_IUnknown) || IsEqualIID(riid, &IID_IDispatch) ||
        IsEqualIID(riid, &DIID__DZel_CameraEvents)) {
        *ppv = This;
        This->lpVtbl->AddRef(This);
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}
static ULONG sinkAddRef(IDispatch *This) { return ++((Sink *)This)->refs; }
static ULONG sinkRelease(IDispatch *This) { return --((Sink *)This)->refs; }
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

/* Zel_SaveFile(sCount, sFullName, sFileName, sFileData): arguments arrive last first. */
static HRESULT sinkInvoke(IDispatch *This, DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS *params,
                          VARIANT *result, EXCEPINFO *excep, UINT *argErr) {
    Sink *sink = (Sink *)This;
    char *value[4], hostPath[PATH_MAX + 128], *p;
    unsigned char *decoded = NULL, *bytes = NULL;
    long decodedSize, fileSize;
    int i, slot = sink->events < 8 ? sink->events : 7;
    (void)riid, (void)lcid, (void)result, (void)excep, (void)argErr;
    if (id != DISPID_ZEL_SAVEFILE || !(flags & DISPATCH_METHOD) || params->cArgs != 4) return DISP_E_MEMBERNOTFOUND;
    for (i = 0; i < 4; ++i)
        if (params->rgvarg[i].vt != (VT_BSTR | VT_BYREF)) return DISP_E_TYPEMISMATCH;
    for (i = 0; i < 4; ++i) value[i] = ZelBstrToAcp(*params->rgvarg[3 - i].pbstrVal);
    ++sink->events;
    snprintf(sink->counts[slot], sizeof sink->counts[slot], "%s", value[0]);
    snprintf(sink->fullNames[slot], sizeof sink->fullNames[slot], "%s", value[1]);
    snprintf(sink->names[slot], sizeof sink->names[slot], "%s", value[2]);

    /* "D:\Photos\1.jpg" on the host: the drive's folder, then the rest with '/' */
    snprintf(hostPath, sizeof hostPath, "%s/%s", drive, value[1] + 3);
    for (p = hostPath + strlen(drive); *p; ++p)
        if (*p == '\\') *p = '/';
    fileSize = readHostFile(hostPath, &bytes);
    decodedSize = decodeBase64(value[3], &decoded);
    if (fileSize >= 0) ++sink->presentDuringEvent;
    if (fileSize > 0 && decodedSize == fileSize && memcmp(decoded, bytes, (size_t)fileSize) == 0) ++sink->matching;
    else
        fprintf(stderr, "event %d: %s: file %ld bytes, Base64 gives %ld\n", sink->events, value[1], fileSize,
                decodedSize);
    free(decoded);
    free(bytes);
    for (i = 0; i < 4; ++i) CoTaskMemFree(value[i]);
    return S_OK;
}
static const IDispatchVtbl sinkVtbl = {sinkQueryInterface, sinkAddRef,        sinkRelease, sinkGetTypeInfoCount,
                                       sinkGetTypeInfo,    sinkGetIDsOfNames, sinkInvoke};

/* ---- the cameras attached ---- */

/* The raw-sensor model enables capture once its exposure has settled on live frames. The UVC
 * model enables it at once, and a grab before the camera's first frame stores nothing: time
 * for that frame, also on a busy machine. */
#define kRawReady "wait-for 236 enabled\n"
#define kUvcReady "wait-for 236 enabled\nwait 3000\n"

typedef struct Scenario {
    const char *name;
    const char *devices; /* the device table */
    const char *choice;  /* both models: the answers to the start-up's three message boxes */
    const char *ready;   /* steps until a capture stores a picture */
    int pageLimit;       /* whether DoModal's page limit applies (the raw-sensor model) */
} Scenario;

static const Scenario scenarios[] = {
    {"raw", "[camera1]\nmodel=raw\nscene=page\n", "", kRawReady, 1},
    {"uvc", "[camera1]\nmodel=uvc\nscene=page\n", "", kUvcReady, 0},
    {"both-uvc", "[camera1]\nmodel=raw\nscene=page\n[camera2]\nmodel=uvc\nscene=page\n",
     "answer ok\nanswer yes\nanswer ok\n", kUvcReady, 0},
    {"both-raw", "[camera1]\nmodel=raw\nscene=page\n[camera2]\nmodel=uvc\nscene=page\n",
     "answer ok\nanswer no\nanswer ok\n", kRawReady, 1},
};

/* ---- calls ---- */

static HRESULT doModal(IDispatch *control, LONG a, LONG b) {
    VARIANT args[2];
    DISPPARAMS params;
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[0].vt = VT_I4; /* last argument first: b, then a */
    args[0].lVal = b;
    args[1].vt = VT_I4;
    args[1].lVal = a;
    params.rgvarg = args;
    params.rgdispidNamedArgs = NULL;
    params.cArgs = 2;
    params.cNamedArgs = 0;
    return control->lpVtbl->Invoke(control, DISPID_ZEL_DOMODAL, &IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                   &params, NULL, NULL, NULL);
}

static void testFunc(IDispatch *control) {
    LPOLESTR name = (LPOLESTR)u"ZelTestFunc";
    DISPID id = 0;
    BSTR text = SysAllocString(u"page");
    BSTR before = text;
    VARIANT arg;
    DISPPARAMS params;
    CHECK(control->lpVtbl->GetIDsOfNames(control, &IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id) == S_OK);
    CHECK(id == DISPID_ZEL_TESTFUNC);
    VariantInit(&arg);
    arg.vt = VT_BSTR | VT_BYREF;
    arg.pbstrVal = &text;
    params.rgvarg = &arg;
    params.rgdispidNamedArgs = NULL;
    params.cArgs = 1;
    params.cNamedArgs = 0;
    CHECK(control->lpVtbl->Invoke(control, id, &IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, NULL, NULL,
                                  NULL) == S_OK);
    CHECK(text == before && SysStringLen(text) == 4 && memcmp(text, u"page", 8) == 0);
    SysFreeString(text);
}

static void *loadModule(void) {
    char exe[PATH_MAX], path[PATH_MAX + 32];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    char *slash;
    if (n <= 0) return NULL;
    exe[n] = 0;
    slash = strrchr(exe, '/');
    if (slash) *slash = 0;
    snprintf(path, sizeof path, "%s/libZel_Camera.so", exe);
    return dlopen(path, RTLD_NOW);
}

int main(int argc, char **argv) {
    char scratch[] = "/tmp/zel-control-host-XXXXXX";
    char path[PATH_MAX + 512], script[1024];
    const Scenario *scenario = &scenarios[0];
    int secondEvents;
    void *module;
    HRESULT (*registerServer)(void);
    CLSID clsid;
    IDispatch *control = NULL;
    IObjectSafety *safety = NULL;
    IConnectionPointContainer *container = NULL;
    IConnectionPoint *point = NULL;
    Sink sink;
    DWORD cookie = 0, supported = 0, enabled = 0;
    struct stat st;

    if (argc > 1) {
        size_t i;
        scenario = NULL;
        for (i = 0; i < sizeof scenarios / sizeof scenarios[0]; ++i)
            if (strcmp(argv[1], scenarios[i].name) == 0) scenario = &scenarios[i];
        if (!scenario) {
            fprintf(stderr, "usage: control_c_host [raw|uvc|both-uvc|both-raw]\n");
            return 2;
        }
    }
    secondEvents = scenario->pageLimit ? 1 : 2;
    memset(&sink, 0, sizeof sink);
    sink.dispatch.lpVtbl = &sinkVtbl;
    if (!mkdtemp(scratch)) return 2;
    snprintf(drive, sizeof drive, "%s/d", scratch);
    mkdir(drive, 0755);
    setenv("ZEL_DRIVE_D", drive, 1);
    snprintf(path, sizeof path, "%s/registry", scratch);
    setenv("ZEL_REGISTRY", path, 1);
    /* a raw-sensor camera's settings were saved before: no first-start adaptation */
    snprintf(path, sizeof path, "%s/devices.ini", scratch);
    writeHostFile(path, scenario->devices);
    setenv("ZEL_DEVICES", path, 1);
    snprintf(path, sizeof path, "%s/zel_config.xml", drive);
    writeHostFile(path,
                  "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\r\n"
                  "<CameraInfo Contrast=\"16\" Exposure=\"5\" RGain=\"32\" GGain=\"32\" BGain=\"32\" />\r\n");
    snprintf(path, sizeof path, "%s/operator.txt", scratch);
    snprintf(script, sizeof script,
             "# session 1: two pages, then finish\n%s%s"
             "click 236\nwait-for 236 enabled\nclick 236\nwait-for 236 enabled\n"
             "click 237\nanswer ok\n"
             "# session 2: a limit of one page\n%s%s"
             "click 236\nwait-for 236 enabled\nclick 236\nwait 500\n"
             "click 237\nanswer ok\n",
             scenario->choice, scenario->ready, scenario->choice, scenario->ready);
    writeHostFile(path, script);
    setenv("ZEL_OPERATOR", path, 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    module = loadModule();
    CHECK(module != NULL);
    if (!module) return 1;
    *(void **)&registerServer = dlsym(module, "DllRegisterServer");
    CHECK(registerServer && registerServer() == S_OK);

    CHECK(CoInitialize(NULL) == S_OK);
    CHECK(CLSIDFromProgID(u"ZELCAMERA.ZelCameraCtrl.1", &clsid) == S_OK);
    CHECK(IsEqualCLSID(&clsid, &CLSID_Zel_Camera));
    CHECK(CoCreateInstance(&clsid, NULL, CLSCTX_INPROC_SERVER, &IID_IDispatch, (void **)&control) == S_OK);
    if (!control) return 1;

    /* what a browser asks before it lets a page script the control */
    CHECK(control->lpVtbl->QueryInterface(control, &IID_IObjectSafety, (void **)&safety) == S_OK);
    if (safety) {
        CHECK(safety->lpVtbl->GetInterfaceSafetyOptions(safety, &IID_IDispatch, &supported, &enabled) == S_OK);
        CHECK(supported == 3 && enabled == 1);
        CHECK(safety->lpVtbl->GetInterfaceSafetyOptions(safety, &IID_IPersistPropertyBag, &supported, &enabled) ==
              S_OK);
        CHECK(enabled == 2);
        CHECK(safety->lpVtbl->SetInterfaceSafetyOptions(safety, &IID_IDispatch, 1, 1) == S_OK);
        safety->lpVtbl->Release(safety);
    }

    CHECK(control->lpVtbl->QueryInterface(control, &IID_IConnectionPointContainer, (void **)&container) == S_OK);
    CHECK(container && container->lpVtbl->FindConnectionPoint(container, &DIID__DZel_CameraEvents, &point) == S_OK);
    CHECK(point && point->lpVtbl->Advise(point, (IUnknown *)&sink.dispatch, &cookie) == S_OK);

    testFunc(control);

    /* session 1: no limit, delete after delivery */
    CHECK(doModal(control, 0, 1) == S_OK);
    CHECK(sink.events == 2);
    CHECK(sink.matching == 2 && sink.presentDuringEvent == 2);
    CHECK(strcmp(sink.counts[0], "2") == 0 && strcmp(sink.counts[1], "2") == 0);
    CHECK(strcmp(sink.fullNames[0], "D:\\Photos\\1.jpg") == 0 && strcmp(sink.names[0], "1.jpg") == 0);
    CHECK(strcmp(sink.fullNames[1], "D:\\Photos\\2.jpg") == 0 && strcmp(sink.names[1], "2.jpg") == 0);
    snprintf(path, sizeof path, "%s/Photos/1.jpg", drive);
    CHECK(stat(path, &st) != 0);
    snprintf(path, sizeof path, "%s/Photos/2.jpg", drive);
    CHECK(stat(path, &st) != 0);

    /* session 2: one page at most where the limit applies, files kept */
    CHECK(doModal(control, 1, 0) == S_OK);
    CHECK(sink.events == 2 + secondEvents);
    CHECK(sink.matching == 2 + secondEvents);
    CHECK(strcmp(sink.counts[2], secondEvents == 1 ? "1" : "2") == 0);
    snprintf(path, sizeof path, "%s/Photos/%s", drive, sink.names[2]);
    CHECK(stat(path, &st) == 0);
    if (secondEvents == 2) CHECK(strcmp(sink.names[2], "1.jpg") == 0 && strcmp(sink.names[3], "2.jpg") == 0);

    if (point) {
        CHECK(point->lpVtbl->Unadvise(point, cookie) == S_OK);
        point->lpVtbl->Release(point);
    }
    CHECK(sink.refs == 0);
    if (container) container->lpVtbl->Release(container);
    control->lpVtbl->Release(control);
    CoUninitialize();

    nftw(scratch, removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    if (failures) fprintf(stderr, "%d checks failed\n", failures);
    return failures ? 1 : 0;
}
