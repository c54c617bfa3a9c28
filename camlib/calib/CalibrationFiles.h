#pragma once
// The two calibration files in the process's current directory: "XQCMOS.bpt", headerless
// (x, y) pairs of little-endian 16-bit sensor coordinates, and "XQCMOS.lvf", headerless
// little-endian 16-bit shading gains, always the whole table. Files are input from outside:
// loading takes what fits and ignores the rest. Saving writes a temporary file and renames
// it over the old one, so a file is never left half-written.
#include <cstddef>
#include <cstdint>
#include <string>

#include "camlib/calib/BadPixelTable.h"

namespace zel::camlib {

class CalibrationFiles {
public:
    static constexpr const char *kBadPixelFile = "XQCMOS.bpt";
    static constexpr const char *kShadingFile = "XQCMOS.lvf";

    // Entries read (at most capacity); 0 when the file is missing or unreadable.
    static int loadBadPixels(BadPixel *table, int capacity, const char *path = kBadPixelFile);
    // Reads gains over the start of table (at most entries); the rest keep their values.
    static size_t loadShading(uint16_t *table, size_t entries, const char *path = kShadingFile);

    static bool saveBadPixels(const BadPixel *table, int count, const char *path = kBadPixelFile);
    static bool saveShading(const uint16_t *table, size_t entries, const char *path = kShadingFile);

private:
    static size_t readEntries(const char *path, void *buffer, size_t entrySize, size_t entries);
    static bool replaceFile(const char *path, const void *bytes, size_t size);
};

}  // namespace zel::camlib
