#include "camlib/calib/CalibrationFiles.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <fcntl.h>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/FileSystem.h"
#include "platform/files/PathMapper.h"

namespace zel::camlib {

// Both tables are stored as they lie in memory.
static_assert(std::endian::native == std::endian::little, "the calibration files are little-endian");
static_assert(sizeof(BadPixel) == 4);

size_t CalibrationFiles::readEntries(const char *path, void *buffer, size_t entrySize, size_t entries) {
    const files::MappedPath mapped = files::mapPath(path ? path : "");
    if (mapped.host.empty()) return 0;
    // Without blocking, so that a FIFO in the file's place cannot stall the camera; only a
    // regular file is read.
    const int fd = open(mapped.host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st {};
    size_t got = 0;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // Only whole entries are read: a file cut inside one leaves that entry untouched.
        const size_t want = std::min(entries, size_t(st.st_size) / entrySize) * entrySize;
        auto *to = static_cast<uint8_t *>(buffer);
        size_t done = 0;
        while (done < want) {
            const ssize_t n = read(fd, to + done, want - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += size_t(n);
        }
        got = done / entrySize;
    }
    close(fd);
    return got;
}

bool CalibrationFiles::replaceFile(const char *path, const void *bytes, size_t size) {
    // Written as a whole under a private temporary name, then renamed (see AtomicFile).
    return files::writeFile(path, {static_cast<const uint8_t *>(bytes), size}).ok();
}

int CalibrationFiles::loadBadPixels(BadPixel *table, int capacity, const char *path) {
    return int(readEntries(path, table, sizeof(BadPixel), size_t(capacity)));
}

size_t CalibrationFiles::loadShading(uint16_t *table, size_t entries, const char *path) {
    return readEntries(path, table, sizeof(uint16_t), entries);
}

bool CalibrationFiles::saveBadPixels(const BadPixel *table, int count, const char *path) {
    return replaceFile(path, table, size_t(count) * sizeof(BadPixel));
}

bool CalibrationFiles::saveShading(const uint16_t *table, size_t entries, const char *path) {
    return replaceFile(path, table, entries * sizeof(uint16_t));
}

}  // namespace zel::camlib
