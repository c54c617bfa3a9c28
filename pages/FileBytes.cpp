/*
 * Reads a whole regular file with POSIX calls into the caller's buffer, growing the buffer as
 * needed and trimming it to the bytes read. Errors come back as FileStatus values built from
 * errno.
 */
#include "pages/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zel::pages {

files::FileStatus readFileBytes(const std::string &hostPath, std::vector<uint8_t> &into) {
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return files::FileStatus::fromErrno(errno, "cannot read", hostPath);
    struct stat st {};
    // Opening a directory can succeed, so fstat is what rejects it. When errno is 0 after a
    // successful fstat on a non-regular file, EISDIR is used.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = errno ? errno : EISDIR;
        ::close(fd);
        return files::FileStatus::fromErrno(S_ISDIR(st.st_mode) ? EISDIR : err, "cannot read", hostPath);
    }
    // The size is a hint: a file that grows or shrinks meanwhile is read to its end.
    into.resize(size_t(st.st_size) + 1);
    size_t have = 0;
    // With one byte spare beyond the stated size, a file of that size ends on a zero-length read
    // without growing. A file that grew doubles the buffer plus 4096 bytes.
    for (;;) {
        if (have == into.size()) into.resize(into.size() * 2 + 4096);
        const ssize_t n = ::read(fd, into.data() + have, into.size() - have);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return files::FileStatus::fromErrno(err, "cannot read", hostPath);
        }
        if (n == 0) break;
        have += size_t(n);
    }
    ::close(fd);
    // Drops the spare and unused bytes, so the size is exactly what was read.
    into.resize(have);
    return files::FileStatus::success();
}

}  // namespace zel::pages
