/*
 * Builds the module's single COM server object during static initialization. It holds two class
 * entries and the type library. Each entry carries its registration data and a factory lambda that
 * passes the interface id to com::createInstance for its class.
 */
#include "control/ZelCameraServer.h"

#include "control/CZel_CameraCtrl.h"
#include "control/CZel_CameraPropPage.h"
#include "control/ZelCameraTypeLib.h"

namespace zel::control {

namespace {

// OLEMISC_SETCLIENTSITEFIRST | ACTIVATEWHENVISIBLE | INSIDEOUT | CANTLINKINSIDE | RECOMPOSEONRESIZE
constexpr DWORD kControlMiscStatus = 0x20191;
// The literal and the named flags must agree; the build fails if one of them changes without the
// other.
static_assert(kControlMiscStatus == (OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
                                     OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE));

// A static object of the module: its address tells registration where the module is.
com::ServerModule server(
    {
        {&CLSID_Zel_Camera,
         {nullptr, ZEL_CAMERA_PROGID, "Zel_Camera Control", "Apartment", &LIBID_ZEL_CAMERALib, 1, 0, kControlMiscStatus,
          1, TRUE, FALSE},
         [](REFIID iid, void **out) { return com::createInstance<CZel_CameraCtrl>(iid, out); }},
        {&CLSID_Zel_CameraPropPage,
         {nullptr, ZEL_CAMERA_PROPPAGE_PROGID, "Zel_Camera Property Page", "Apartment", nullptr, 0, 0, 0, 0, FALSE,
          FALSE},
         [](REFIID iid, void **out) { return com::createInstance<CZel_CameraPropPage>(iid, out); }},
    },
    &zelCameraTypeLib());

}  // namespace

// Each export of the module reaches the server through this accessor.
com::ServerModule &zelCameraServer() { return server; }

}  // namespace zel::control
