#pragma once
// Device paths in the form the system's device-setup layer reports them: the instance
// identifier with its separators turned into '#', lower case, behind the "\\?\" prefix and
// followed by the interface class, e.g.
//   USB\VID_FEA7&PID_0030\6&2A3B4C5D&0&1 under {00873FDF-...}
//   -> \\?\usb#vid_fea7&pid_0030#6&2a3b4c5d&0&1#{00873fdf-61a8-11d1-aa5e-00c94fb1728b}
#include <string>
#include <string_view>

#include "platform/devices/Guid.h"

namespace zel::dev {

std::string devicePathFor(std::string_view instanceId, const Guid &interfaceClass);

}  // namespace zel::dev
