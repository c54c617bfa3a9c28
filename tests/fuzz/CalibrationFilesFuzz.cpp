// The calibration files: any file contents load as whole entries or nothing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "camlib/calib/CalibrationFiles.h"

using zel::camlib::BadPixel;
using zel::camlib::CalibrationFiles;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Including the process id keeps parallel fuzzing processes from writing to one another's
    // file. The path is built once per process.
    static const std::string path = "/tmp/zel-fuzz-calibration-" + std::to_string(getpid());
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::vector<BadPixel> table(64);
    const int pixels = CalibrationFiles::loadBadPixels(table.data(), int(table.size()), path.c_str());
    // The count can exceed neither the 64-entry table nor the number of whole BadPixel records the
    // file's bytes could hold.
    if (pixels < 0 || size_t(pixels) > std::min(table.size(), size / sizeof(BadPixel))) std::abort();
    // Every entry is preset to 64, so any change past the returned count shows that the loader
    // wrote beyond what it reported.
    std::vector<uint16_t> shading(96, 64);
    const size_t entries = CalibrationFiles::loadShading(shading.data(), shading.size(), path.c_str());
    // Each shading entry takes two bytes of the file.
    if (entries > std::min(shading.size(), size / 2)) std::abort();
    for (size_t i = entries; i < shading.size(); ++i)
        if (shading[i] != 64) std::abort();
    return 0;
}
