#pragma once
// Maps the Windows-form paths used at the system's interfaces ("D:\Photos\1.jpg",
// ".\SaveImage.ini") to host paths. Paths come in the system code page and leave as UTF-8.
//
//  - "X:" names the directory of drive X: $ZEL_DRIVE_X, else $ZEL_DRIVES/x, where
//    ZEL_DRIVES defaults to ${XDG_DATA_HOME:-~/.local/share}/zel/drives. A drive always
//    exists: its directory is created on first use. "X:name" counts from the drive's root.
//  - A path that starts with "/" is a host path and passes through unchanged.
//  - A path that starts with a single "\" counts from the host's root.
//  - Any other path is relative to the current directory.
//  - "\" and "/" both separate; repeated separators collapse; "." is dropped, ".." goes up
//    (never above a drive's root); trailing dots and spaces of a name are dropped, as
//    Windows does.
//  - Existing components are found without regard to case, the exact spelling first.
//  - Errors: empty paths, network or device paths ("\\server\share", "\\?\..."), the
//    characters < > : " | ? * or control characters in a name, text that is not valid in
//    the system code page (InvalidName); Windows-form paths of kMaxPath UTF-16 units or
//    more, and host results of PATH_MAX bytes or more (FilenameTooLong).
#include <string>
#include <string_view>

#include "platform/files/FileStatus.h"
#include "zel/export.h"

namespace zel::files {

// MAX_PATH: a Windows-form path must be shorter, counting UTF-16 units.
inline constexpr size_t kMaxPath = 260;

struct MappedPath {
    std::string host;  // UTF-8; empty on failure
    FileStatus status;
};

ZEL_PLATFORM_API MappedPath mapPath(std::string_view path);

// The host directory of a drive letter (a..z, any case); empty for other characters.
ZEL_PLATFORM_API std::string driveDirectory(char letter);

}  // namespace zel::files
