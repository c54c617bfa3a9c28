#include "capture/CaptureFileName.h"

#include <cstdio>

#include "platform/files/FileSystem.h"
#include "platform/sys/Clock.h"

namespace zel::capture {

std::string captureFilePath(const std::string &folder) {
    files::createDirectory(folder);
    const LocalTime t = localTime();
    char name[64];
    std::snprintf(name, sizeof name, "XXXX%04d%02d%02d%02d%02d%02d.jpg", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    // A host folder passes the path layer unchanged, so it is joined with the host's
    // separator; a Windows-form folder with a backslash.
    return folder + (folder.starts_with('/') ? "/" : "\\") + name;
}

}  // namespace zel::capture
