#pragma once
// Runs zelcam as a user does, from a shell, and collects what it prints; reads its files
// back with independent programs; scratch folders with a device table.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/ScratchDir.h"

namespace zel::tools::test {

struct Result {
    std::string out;  // standard output and standard error together
    int status = -1;
};

// Runs zelcam with the arguments under the given device table (ZEL_UDEV=0 keeps this
// machine's own USB devices out), in folder dir when one is given.
inline Result zelcam(const std::string &args, const std::string &table = "", const std::string &dir = "") {
    const std::string command = (dir.empty() ? "" : "cd '" + dir + "' && ") + "ZEL_UDEV=0 ZEL_DEVICES='" + table +
                                "' '" ZELCAM_PATH "' " + args + " 2>&1";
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

// As zelcam(), with standard output and standard error apart; extra goes before the
// redirections (an input file: "< page.txt"; variables: set in front with env).
struct SplitResult {
    std::string out, err;
    int status = -1;
};
inline SplitResult zelcamSplit(const std::string &args, const std::string &table = "", const std::string &dir = "",
                               const std::string &environment = "") {
    char errName[] = "/tmp/zelcam-stderr-XXXXXX";
    const int fd = mkstemp(errName);
    if (fd < 0) return {};
    close(fd);
    const std::string command = (dir.empty() ? "" : "cd '" + dir + "' && ") + "ZEL_UDEV=0 ZEL_DEVICES='" + table +
                                "' " + environment + " '" ZELCAM_PATH "' " + args + " 2>'" + errName + "'";
    SplitResult run;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (FILE *f = fopen(errName, "r")) {
        std::array<char, 4096> buffer;
        size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), f)) > 0) run.err.append(buffer.data(), n);
        fclose(f);
    }
    unlink(errName);
    return run;
}

// Output of another program (an independent decoder); empty when it cannot run.
inline std::string outputOf(const std::string &command) {
    std::string text;
    FILE *pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return text;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) text.append(buffer.data(), n);
    pclose(pipe);
    return text;
}

// Runs another program (its output dropped); whether it succeeded.
inline bool succeeds(const std::string &command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The bytes of a file; empty when it cannot be read.
inline std::string fileContents(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool haveProgram(const char *name) {
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// A scratch folder of the test, removed with the object; table() writes a device table of
// one simulated camera with the given keys.
class ScratchFolder {
public:
    std::string path(const std::string &name) const { return dir_ / name; }
    std::string table(const std::string &keys) const { return dir_.write("devices.ini", "[cam]\n" + keys + "\n"); }

private:
    zel::test::ScratchDir dir_;
};

}  // namespace zel::tools::test
