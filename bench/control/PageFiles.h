#pragma once
// A session's page files for the delivery benchmarks: `count` files of 400 KB of random
// bytes (starting as a JPEG does) in Photos on drive D, a folder of their own that lives as
// long as the object.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/files/FileSystem.h"

namespace zel::bench {

inline constexpr size_t kPageBytes = 400 * 1000;

struct PageFiles {
    std::string folder;
    std::vector<std::string> files;      // as the dialog lists them
    std::vector<std::string> hostFiles;  // the same files as host paths

    explicit PageFiles(int count) {
        char pattern[] = "/tmp/zel-delivery-bench-XXXXXX";
        folder = mkdtemp(pattern);
        setenv("ZEL_DRIVE_D", folder.c_str(), 1);
        std::filesystem::create_directories(folder + "/Photos");
        std::mt19937 random(11);
        std::vector<uint8_t> bytes(kPageBytes);
        for (int i = 1; i <= count; ++i) {
            for (uint8_t &b : bytes) b = static_cast<uint8_t>(random());
            bytes[0] = 0xFF, bytes[1] = 0xD8;
            const std::string name = "D:\\Photos\\" + std::to_string(i) + ".jpg";
            zel::files::writeFile(name, bytes);
            files.push_back(name);
            hostFiles.push_back(folder + "/Photos/" + std::to_string(i) + ".jpg");
        }
    }
    ~PageFiles() { std::filesystem::remove_all(folder); }
};

}  // namespace zel::bench
