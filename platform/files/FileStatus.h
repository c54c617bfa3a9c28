#pragma once
// The outcome of a file operation: a Win32 error code (what GetLastError would report, so
// callers that emulate Windows can hand it on) and a message for people.
#include <cstdint>
#include <string>
#include <string_view>

#include "zel/export.h"

namespace zel::files {

enum class FileError : uint32_t {
    None = 0,
    FileNotFound = 2,
    PathNotFound = 3,
    AccessDenied = 5,
    NotSameDevice = 17,
    GeneralFailure = 31,
    FileExists = 80,
    DiskFull = 112,
    InvalidName = 123,
    DirectoryNotEmpty = 145,
    AlreadyExists = 183,
    FilenameTooLong = 206,
};

struct FileStatus {
    FileError code = FileError::None;
    std::string message;

    bool ok() const { return code == FileError::None; }
    explicit operator bool() const { return ok(); }

    static FileStatus success() { return {}; }
    static FileStatus failure(FileError code, std::string message) { return {code, std::move(message)}; }
    // From a failed host call: "<what> <path>: <strerror>" with the nearest Win32 code.
    // A missing file whose folder is missing too reports PathNotFound, as Windows does.
    ZEL_PLATFORM_API static FileStatus fromErrno(int err, std::string_view what, std::string_view hostPath);
};

}  // namespace zel::files
