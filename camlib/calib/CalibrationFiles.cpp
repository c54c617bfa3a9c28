#include "camlib/calib/CalibrationFiles.h"

#include <algorithm>
#include <bit>
#include <span>
#include <unistd.h>

#include "platform/files/FileSystem.h"

namespace zel::camlib {

// Both tables are stored as they lie in memory.
static_assert(std::endian::native == std::endian::little, "the calibration files are little-endian");
static_assert(sizeof(BadPixel) == 4);

size_t CalibrationFiles::readEntries(const char *path, void *buffer, size_t entrySize, size_t entries) {
    FILE *file = files::openFile(path, "rb");
    if (!file) return 0;
    // Only whole entries are read: a file cut inside one leaves that entry untouched.
    size_t whole = entries;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        whole = size < 0 ? 0 : std::min(entries, size_t(size) / entrySize);
    }
    std::rewind(file);
    const size_t got = std::fread(buffer, entrySize, whole, file);
    std::fclose(file);
    return got;
}

bool CalibrationFiles::replaceFile(const char *path, const void *bytes, size_t size) {
    // Unique per process, so that two programs saving at once do not share a temporary file.
    const std::string temporary = std::string(path) + "." + std::to_string(getpid()) + ".tmp";
    const std::span<const uint8_t> contents(static_cast<const uint8_t *>(bytes), size);
    if (!files::writeFile(temporary, contents) || !files::moveFile(temporary, path, true)) {
        files::deleteFile(temporary);
        return false;
    }
    return true;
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
