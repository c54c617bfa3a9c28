// The exports of libZel_Camera.so ("Zel_Camera.dll"): the COM entry points, forwarded to
// the module's server. The class ConfigIO is exported too (see Zel_Camera.map).
#include "control/ZelCameraServer.h"

extern "C" {

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void **out) {
    return zel::control::zelCameraServer().getClassObject(clsid, iid, out);
}
HRESULT DllCanUnloadNow() { return zel::control::zelCameraServer().canUnloadNow(); }
HRESULT DllRegisterServer() { return zel::control::zelCameraServer().registerServer(); }
HRESULT DllUnregisterServer() { return zel::control::zelCameraServer().unregisterServer(); }
const ZELTYPELIB *DllGetTypeLib() { return zel::control::zelCameraServer().typeLib(); }
}
