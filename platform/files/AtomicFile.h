#pragma once
// A file replaced as a whole. The new contents go to a temporary file in the target's
// folder, created exclusively (an existing name or a planted link there is never opened);
// commit() flushes it to disk and renames it over the target. Until then the old file stays
// as it was, and a temporary that is not committed is removed: a full disk, a read-only
// folder or a crash never leaves a cut-off picture or settings file behind.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "platform/files/FileStatus.h"
#include "zel/export.h"

namespace zel::files {

class ZEL_PLATFORM_API AtomicFile {
public:
    // Creates the temporary file for a host path; status() tells whether that worked.
    explicit AtomicFile(std::string hostPath);
    ~AtomicFile();  // removes the temporary unless committed
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    const FileStatus &status() const { return status_; }
    const std::string &target() const { return target_; }
    // The temporary's host path, for writers that open files by name (it exists already).
    const std::string &temporaryPath() const { return temporary_; }

    // Appends bytes; the first failure is kept and returned by commit() too.
    FileStatus write(std::span<const uint8_t> bytes);
    // A stdio stream over the temporary, for encoders that write to a FILE; null on failure.
    std::FILE *stream();

    // Flushes, syncs and closes the temporary, then renames it over the target. On failure
    // the temporary is removed and the target is left as it was.
    FileStatus commit();

private:
    void discard();

    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    std::FILE *stream_ = nullptr;
    FileStatus status_;
};

// Creates or replaces a file at a host path with exactly these bytes, through AtomicFile.
ZEL_PLATFORM_API FileStatus replaceHostFile(const std::string &hostPath, std::span<const uint8_t> bytes);

}  // namespace zel::files
