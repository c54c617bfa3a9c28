// The camera configuration file: any file contents load or fail without harm, and whatever
// loaded saves as the two lines and loads back as the same five values.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "control/ConfigIO.h"

namespace {

std::string readText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool sameFields(const ConfigIO &a, const ConfigIO &b) {
    return a.GetContrast() == b.GetContrast() && a.GetExposure() == b.GetExposure() && a.GetRGain() == b.GetRGain() &&
           a.GetGGain() == b.GetGGain() && a.GetBGain() == b.GetBGain();
}

// A folder in memory where there is one: every save is flushed to disk, which on a real
// disk would take most of each run.
std::string scratchFile(const char *suffix) {
    const char *folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(folder) + "/zel-fuzz-config-" + std::to_string(getpid()) + suffix;
}

const std::string path = scratchFile(".xml");
const std::string saved = scratchFile("-saved.xml");

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    std::atexit([] {
        unlink(path.c_str());
        unlink(saved.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    ConfigIO config;
    const ConfigIO before = config;
    if (!config.LoadConfig(path.c_str())) {
        if (!sameFields(config, before)) std::abort();  // a failed load changes nothing
        return 0;
    }
    if (!config.SaveConfig(saved.c_str())) std::abort();
    char expected[256];
    std::snprintf(expected, sizeof expected,
                  "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\r\n"
                  "<CameraInfo Contrast=\"%d\" Exposure=\"%d\" RGain=\"%d\" GGain=\"%d\" BGain=\"%d\" />\r\n",
                  int(config.GetContrast()), int(config.GetExposure()), int(config.GetRGain()), int(config.GetGGain()),
                  int(config.GetBGain()));
    if (readText(saved) != expected) std::abort();
    ConfigIO reloaded;
    reloaded.SetContrast(~config.GetContrast());
    if (!reloaded.LoadConfig(saved.c_str()) || !sameFields(reloaded, config)) std::abort();
    return 0;
}
