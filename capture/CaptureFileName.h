#pragma once
// The path of a picture stored by the background captures: "XXXX" followed by the local
// time as fourteen digits (%Y%m%d%H%M%S) and ".jpg", inside the folder, which is created
// (one level; an existing folder or a failure is ignored).
#include <string>

namespace zel::capture {

std::string captureFilePath(const std::string &folder);

}  // namespace zel::capture
