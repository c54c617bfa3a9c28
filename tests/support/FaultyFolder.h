#pragma once
// Test helper: runs a check in a child process in which one folder fails writes the way a
// full disk or a read-only folder does, so that writers can be shown to keep old files.
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace zel::test {

enum class Fault {
    FullDisk,       // a 64 KiB tmpfs mounted over the folder and filled (needs root)
    FileSizeLimit,  // RLIMIT_FSIZE: writes beyond a few bytes fail, as on a full disk
    ReadOnly,       // read-only bind mount (root) or a folder without write permission
};

inline const char *faultName(Fault f) {
    return f == Fault::FullDisk ? "full disk" : f == Fault::FileSizeLimit ? "file size limit" : "read-only folder";
}

enum class FaultResult { Passed, Failed, Unavailable };

namespace detail {
// Mounts in a mount namespace of this process alone.
inline bool privateMounts() {
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}
inline void fill(const std::string &folder) {
    FILE *f = std::fopen((folder + "/.filler").c_str(), "wb");
    if (!f) return;
    static const std::vector<char> block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {}
    // Single bytes too, so that not even a small file fits any more.
    std::clearerr(f);
    while (std::fputc('x', f) != EOF && std::fflush(f) == 0) {}
    std::fclose(f);
}
}  // namespace detail

// The child's side: arranges the fault and runs the check. 0 passed, 1 failed, 77 when
// the fault cannot be arranged here.
inline int faultyChild(Fault fault, const std::string &folder, const std::function<void()> &prepare,
                       const std::function<bool()> &check) {
    switch (fault) {
    case Fault::FullDisk:
        if (!detail::privateMounts() || mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) return 77;
        prepare();
        detail::fill(folder);
        break;
    case Fault::FileSizeLimit: {
        prepare();
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 77;
        break;
    }
    case Fault::ReadOnly:
        prepare();
        if (geteuid() == 0) {
            if (!detail::privateMounts() || mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                return 77;
        } else if (chmod(folder.c_str(), 0555) != 0) {
            return 77;
        }
        break;
    }
    return check() ? 0 : 1;
}

// Runs `prepare` (say, writing the old file) and `check` in a child process in which
// `folder` (an existing, empty folder) has the fault.
inline FaultResult runWithFault(Fault fault, const std::string &folder, const std::function<void()> &prepare,
                                const std::function<bool()> &check) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return FaultResult::Unavailable;
    if (child == 0) {
        // The child never returns into the test program, whatever the check throws.
        int code = 1;
        try {
            code = faultyChild(fault, folder, prepare, check);
        } catch (...) {}
        std::fflush(nullptr);
        _exit(code);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    chmod(folder.c_str(), 0755);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return FaultResult::Unavailable;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? FaultResult::Passed : FaultResult::Failed;
}

}  // namespace zel::test
