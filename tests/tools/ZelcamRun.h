#pragma once
// Runs zelcam as a user does, from a shell, and collects what it prints.
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace zel::tools::test {

struct Result {
    std::string out;  // standard output and standard error together
    int status = -1;
};

// Runs zelcam with the arguments under the given device table (ZEL_UDEV=0 keeps this
// machine's own USB devices out), in folder dir when one is given.
inline Result zelcam(const std::string &args, const std::string &table = "", const std::string &dir = "") {
    const std::string command = (dir.empty() ? "" : "cd '" + dir + "' && ") + "ZEL_UDEV=0 ZEL_DEVICES='" + table + "' '" ZELCAM_PATH "' " +
                                args + " 2>&1";
    Result run;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace zel::tools::test
