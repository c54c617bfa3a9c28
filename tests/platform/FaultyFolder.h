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
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    // Single bytes too, so that not even a small file fits any more.
    std::clearerr(f);
    while (std::fputc('x', f) != EOF && std::fflush(f) == 0) {
    }
    std::fclose(f);
}
}  // namespace detail

// In a child: arranges the fault on `folder` (an existing, empty folder), runs `prepare`
// (say, writing the old file) before the fault where that matters, then `check`.
inline FaultResult runWithFault(Fault fault, const std::string &folder, const std::function<void()> &prepare,
                                const std::function<bool()> &check) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return FaultResult::Unavailable;
    if (child == 0) {
        switch (fault) {
        case Fault::FullDisk:
            if (!detail::privateMounts() || mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) _exit(77);
            prepare();
            detail::fill(folder);
            break;
        case Fault::FileSizeLimit: {
            prepare();
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{16, 16};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(77);
            break;
        }
        case Fault::ReadOnly:
            prepare();
            if (geteuid() == 0) {
                if (!detail::privateMounts() || mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                    mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                    _exit(77);
            } else if (chmod(folder.c_str(), 0555) != 0) {
                _exit(77);
            }
            break;
        }
        const bool passed = check();
        std::fflush(nullptr);
        _exit(passed ? 0 : 1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    chmod(folder.c_str(), 0755);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return FaultResult::Unavailable;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? FaultResult::Passed : FaultResult::Failed;
}

}  // namespace zel::test
