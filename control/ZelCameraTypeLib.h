#pragma once
// The control module's type library ZEL_CAMERALib: the dispatch interface _DZel_Camera, the
// event interface _DZel_CameraEvents and the coclass Zel_Camera. The same description
// drives the control's IDispatch and what registration writes.
#include "Zel_Camera.h"

namespace zel::control {

const ZELTYPELIB &zelCameraTypeLib();
const ZELTLTYPE &dispatchInterface();  // _DZel_Camera
const ZELTLTYPE &eventInterface();     // _DZel_CameraEvents

}  // namespace zel::control
