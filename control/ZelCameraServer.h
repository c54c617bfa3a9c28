#pragma once
// The control module's COM server: the control and its property page with what
// registration writes for them, and the type library ZEL_CAMERALib. The module's exports
// forward to it.
#include "platform/com/ServerModule.h"

namespace zel::control {

com::ServerModule &zelCameraServer();

}  // namespace zel::control
