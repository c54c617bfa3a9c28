#pragma once
// The file operations of the system, on Windows-form paths (mapped by mapPath) in the
// system code page. Names handed back are in the system code page too.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/FileStatus.h"
#include "zel/export.h"

namespace zel::files {

struct FindData {
    std::string name;  // the name alone, as stored on the host
    bool directory = false;
    uint64_t size = 0;  // 0 for folders
    std::chrono::system_clock::time_point modified;
};

struct FindResult {
    std::vector<FindData> entries;
    FileStatus status;  // FileNotFound when nothing matches, PathNotFound when the folder is missing
};

// Lists the entries of a folder that match the pattern in the last component of
// `pattern` ("D:\Photos\*.*", "*.jpg"; see matchesPattern). Like FindFirstFile, "." and
// ".." are listed too when they match. Entries come sorted by name without regard to case.
ZEL_PLATFORM_API FindResult findFiles(std::string_view pattern);

// One file or folder by path; nullopt when it does not exist.
ZEL_PLATFORM_API std::optional<FindData> findFile(std::string_view path, FileStatus *status = nullptr);

// Creates one folder; fails with AlreadyExists when it exists and PathNotFound when its
// parent is missing.
ZEL_PLATFORM_API FileStatus createDirectory(std::string_view path);

// Moves or renames a file or folder. The target must not exist unless replaceExisting is
// set (then it may be a file). Files move across file systems too.
ZEL_PLATFORM_API FileStatus moveFile(std::string_view from, std::string_view to, bool replaceExisting = false);

// Deletes a file (not a folder: AccessDenied).
ZEL_PLATFORM_API FileStatus deleteFile(std::string_view path);

ZEL_PLATFORM_API FileStatus readFile(std::string_view path, std::vector<uint8_t> &contents);
// Creates or replaces the file with exactly these bytes, as a whole (see AtomicFile): on
// failure the old file stays.
ZEL_PLATFORM_API FileStatus writeFile(std::string_view path, std::span<const uint8_t> contents);

// Reads a regular file at a host path (no path mapping) of at most maxBytes. Anything else
// in its place (a folder, a FIFO, a device) is refused without waiting for a writer, and a
// larger file is refused before anything is allocated: input from outside can neither stall
// nor exhaust the process.
ZEL_PLATFORM_API FileStatus readRegularFile(const std::string &hostPath, size_t maxBytes,
                                            std::vector<uint8_t> &contents);

// fopen through the path mapper; null with *status set on failure.
ZEL_PLATFORM_API FILE *openFile(std::string_view path, const char *mode, FileStatus *status = nullptr);

}  // namespace zel::files
