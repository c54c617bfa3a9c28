/*
 * Implements Windows-style file operations on host files. Each entry point takes a path in the
 * system code page and maps it to a host path with mapPath. It then performs the host calls and
 * reports the outcome as a FileStatus whose codes follow Windows, such as AccessDenied for a
 * folder where a file is expected. findFiles lists a folder with a wildcard pattern in case-folded
 * order, and moveFile falls back to copying when a rename crosses file systems. Writes go through
 * AtomicFile, so a failed write leaves the old file in place.
 */
#include "platform/files/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/AtomicFile.h"
#include "platform/files/DirectoryEntry.h"
#include "platform/files/NameMatch.h"
#include "platform/files/PathMapper.h"
#include "platform/text/CodePage.h"

namespace zel::files {

namespace {

FindData dataOf(std::string_view hostName, const struct stat &st) {
    FindData d;
    // Host names are UTF-8; callers see them in the system code page.
    d.name = text::utf8ToAcp(hostName);
    d.directory = S_ISDIR(st.st_mode);
    // Folders always report a size of 0.
    d.size = d.directory ? 0 : static_cast<uint64_t>(st.st_size);
    // The seconds and nanoseconds of the modification time are cast to the clock's own resolution.
    d.modified = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
    return d;
}

// stat, or lstat for a link that leads nowhere.
bool statEntry(const std::string &path, struct stat &st) {
    // The lstat fallback lists a link that leads nowhere with the link's own attributes instead of
    // dropping it.
    return stat(path.c_str(), &st) == 0 || lstat(path.c_str(), &st) == 0;
}

FileStatus writeAll(int fd, std::span<const uint8_t> bytes, const std::string &host) {
    size_t done = 0;
    while (done < bytes.size()) {
        // Partial writes continue from where they stopped and EINTR retries; a zero-byte write is
        // reported as EIO.
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return FileStatus::fromErrno(n < 0 ? errno : EIO, "cannot write", host);
        done += static_cast<size_t>(n);
    }
    return FileStatus::success();
}

// Copies a regular file and then removes the source: a move between file systems.
FileStatus copyThenDelete(const std::string &from, const std::string &to) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return FileStatus::fromErrno(errno, "cannot open", from);
    struct stat st {};
    // Only regular files can be copied; a folder or any other kind fails with NotSameDevice, the
    // code a cross-device rename gives.
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        return FileStatus::failure(FileError::NotSameDevice, "cannot move a folder to another file system: " + from);
    }
    // O_TRUNC overwrites any file already at the target, and the new file takes the source's
    // permission bits.
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        const int err = errno;
        close(in);
        return FileStatus::fromErrno(err, "cannot create", to);
    }
    FileStatus status;
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) status = FileStatus::fromErrno(errno, "cannot read", from);
        // The loop stops at end of file (n == 0), on a read error, or when writeAll fails; status
        // holds whichever failure came first.
        if (n <= 0 || !(status = writeAll(out, {buffer, static_cast<size_t>(n)}, to))) break;
    }
    close(in);
    // A failed close can report a delayed write error, so it counts as a failed copy.
    if (close(out) != 0 && status) status = FileStatus::fromErrno(errno, "cannot write", to);
    if (!status) {
        // The incomplete copy is removed and the source is kept.
        unlink(to.c_str());
        return status;
    }
    // The source is removed only after the copy is complete and closed; if that removal fails,
    // both files remain and the error is returned.
    if (unlink(from.c_str()) != 0) return FileStatus::fromErrno(errno, "cannot remove", from);
    return status;
}

}  // namespace

FindResult findFiles(std::string_view pattern) {
    FindResult result;
    // Split in UTF-8: a GBK character's second byte may be a backslash.
    bool replaced = false;
    // replaced is set when the pattern has bytes that cannot be converted from the code page.
    const std::string utf8 = text::acpToUtf8(pattern, &replaced);
    if (replaced) {
        result.status =
            FileStatus::failure(FileError::InvalidName, "pattern is not valid text in the system code page");
        return result;
    }
    const size_t sep = utf8.find_last_of("\\/");
    std::string folder = sep == std::string::npos ? std::string() : utf8.substr(0, sep + 1);
    std::string namePattern = sep == std::string::npos ? utf8 : utf8.substr(sep + 1);
    // A drive prefix without a separator, such as "D:*.*", splits into folder "D:" and pattern
    // "*.*". This runs before the check for ':' below, so the drive colon is allowed.
    if (folder.empty() && namePattern.size() >= 2 && namePattern[1] == ':') {  // "D:*.*"
        folder = namePattern.substr(0, 2);
        namePattern.erase(0, 2);
    }
    // A pattern like "C:\dir\" has nothing after the separator, so there is nothing to look for.
    if (namePattern.empty()) {
        result.status = FileStatus::failure(FileError::FileNotFound, "no name to look for in " + utf8);
        return result;
    }
    if (namePattern.find_first_of("<>:\"|") != std::string::npos) {
        result.status = FileStatus::failure(FileError::InvalidName, "invalid pattern: " + utf8);
        return result;
    }
    // The folder is converted back to the code page because mapPath takes code-page paths; no
    // folder means the current one.
    const MappedPath dir = mapPath(folder.empty() ? std::string(".") : text::utf8ToAcp(folder));
    if (!dir.status) {
        result.status = dir.status;
        return result;
    }
    const DirHandle d = openDirectory(dir.host);
    if (!d) {
        const int err = errno;
        // A missing folder is reported as ENOTDIR, which codeOf turns into PathNotFound rather
        // than FileNotFound.
        result.status = FileStatus::fromErrno(err == ENOENT ? ENOTDIR : err, "cannot list", dir.host);
        return result;
    }
    // Avoids a double slash when the folder is the root.
    const std::string prefix = dir.host == "/" ? "/" : dir.host + '/';
    std::vector<std::pair<std::u32string, FindData>> sorted;  // by the host name, case folded
    while (const dirent *e = readdir(d.get())) {
        if (!matchesPattern(namePattern, e->d_name)) continue;
        struct stat st {};
        // Entries that vanished between readdir and stat are skipped.
        if (statEntry(prefix + e->d_name, st)) sorted.emplace_back(foldCase(e->d_name), dataOf(e->d_name, st));
    }
    // Entries are sorted by case-folded host name, with the converted name breaking ties, so the
    // order is the same whatever readdir returns.
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first < b.first : a.second.name < b.second.name;
    });
    for (auto &entry : sorted) result.entries.push_back(std::move(entry.second));
    // An empty result is a failure with its status set; a non-empty one keeps success.
    if (result.entries.empty()) result.status = FileStatus::failure(FileError::FileNotFound, "no file matches " + utf8);
    return result;
}

std::optional<FindData> findFile(std::string_view path, FileStatus *status) {
    const MappedPath mapped = mapPath(path);
    FileStatus local = mapped.status;
    std::optional<FindData> found;
    struct stat st {};
    if (local) {
        if (statEntry(mapped.host, st)) {
            const size_t slash = mapped.host.find_last_of('/');
            // Takes the last component of the host path, or "/" itself for the root.
            found = dataOf(mapped.host == "/" ? "/" : mapped.host.substr(slash + 1), st);
        } else {
            // errno here comes from the lstat that failed last inside statEntry.
            local = FileStatus::fromErrno(errno, "cannot find", mapped.host);
        }
    }
    // status is optional; a null pointer simply drops the outcome.
    if (status) *status = std::move(local);
    return found;
}

FileStatus createDirectory(std::string_view path) {
    const MappedPath mapped = mapPath(path);
    if (!mapped.status) return mapped.status;
    // 0777 is narrowed by the umask; an existing name gives EEXIST and so AlreadyExists.
    if (mkdir(mapped.host.c_str(), 0777) != 0) {
        const int err = errno;
        // ENOENT means a parent folder is missing, so it is reported as PathNotFound.
        return FileStatus::fromErrno(err == ENOENT ? ENOTDIR : err, "cannot create folder", mapped.host);
    }
    return FileStatus::success();
}

FileStatus moveFile(std::string_view from, std::string_view to, bool replaceExisting) {
    const MappedPath source = mapPath(from);
    if (!source.status) return source.status;
    const MappedPath target = mapPath(to);
    if (!target.status) return target.status;
    struct stat st {};
    // lstat moves a link as the link itself, and reports a missing source under its own path
    // before the target is looked at.
    if (lstat(source.host.c_str(), &st) != 0) return FileStatus::fromErrno(errno, "cannot move", source.host);
    // Identical host paths count as success without any rename; only the strings are compared.
    if (source.host == target.host) return FileStatus::success();
    int rc;
    if (replaceExisting) {
        struct stat dst {};
        // rename may replace a file, but a folder target is refused with AccessDenied.
        if (lstat(target.host.c_str(), &dst) == 0 && S_ISDIR(dst.st_mode))
            return FileStatus::failure(FileError::AccessDenied, "cannot replace a folder: " + target.host);
        rc = rename(source.host.c_str(), target.host.c_str());
    } else {
        // RENAME_NOREPLACE fails with EEXIST in one step when the target exists.
        rc = renameat2(AT_FDCWD, source.host.c_str(), AT_FDCWD, target.host.c_str(), RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {  // file systems without no-replace renames
            struct stat dst {};
            // When the target exists, errno is set to EEXIST and rc stays non-zero, so the code
            // below reports AlreadyExists.
            if (lstat(target.host.c_str(), &dst) == 0) errno = EEXIST;
            else rc = rename(source.host.c_str(), target.host.c_str());
        }
    }
    if (rc == 0) return FileStatus::success();
    // When source and target are on different file systems, rename cannot do it, so the file is
    // copied and the source removed.
    if (errno == EXDEV) return copyThenDelete(source.host, target.host);
    return FileStatus::fromErrno(errno, "cannot move to", target.host);
}

FileStatus deleteFile(std::string_view path) {
    const MappedPath mapped = mapPath(path);
    if (!mapped.status) return mapped.status;
    struct stat st {};
    // With lstat, a link to a folder is unlinked like a file, while a real folder gets
    // AccessDenied.
    if (lstat(mapped.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return FileStatus::failure(FileError::AccessDenied, "is a folder, not a file: " + mapped.host);
    if (unlink(mapped.host.c_str()) != 0) return FileStatus::fromErrno(errno, "cannot delete", mapped.host);
    return FileStatus::success();
}

FileStatus readFile(std::string_view path, std::vector<uint8_t> &contents) {
    // contents is cleared first and again on failure, so the caller never sees a partial file.
    contents.clear();
    const MappedPath mapped = mapPath(path);
    if (!mapped.status) return mapped.status;
    const int fd = open(mapped.host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FileStatus::fromErrno(errno, "cannot open", mapped.host);
    struct stat st {};
    FileStatus status;
    // A folder can be opened read-only, so it is refused here with AccessDenied.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        status = FileStatus::failure(FileError::AccessDenied, "is a folder, not a file: " + mapped.host);
    } else {
        uint8_t buffer[65536];
        // Reads to end of file in 64 KiB pieces, so files whose size stat does not report are read
        // in full too.
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) status = FileStatus::fromErrno(errno, "cannot read", mapped.host);
            if (n <= 0) break;
            contents.insert(contents.end(), buffer, buffer + n);
        }
    }
    close(fd);
    if (!status) contents.clear();
    return status;
}

FileStatus readRegularFile(const std::string &hostPath, size_t maxBytes, std::vector<uint8_t> &contents) {
    contents.clear();
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; such files are refused below
    // anyway.
    const int fd = open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FileStatus::fromErrno(errno, "cannot open", hostPath);
    // Closes fd on every return below.
    const std::unique_ptr<int, void (*)(int *)> closer(new int(fd), [](int *f) {
        close(*f);
        delete f;
    });
    struct stat st {};
    if (fstat(fd, &st) != 0) return FileStatus::fromErrno(errno, "cannot read", hostPath);
    if (!S_ISREG(st.st_mode)) return FileStatus::failure(FileError::AccessDenied, "not a regular file: " + hostPath);
    // The limit is checked before allocating: with maxBytes 1024, a 2048-byte file fails without
    // being read.
    if (uint64_t(st.st_size) > maxBytes)
        return FileStatus::failure(FileError::GeneralFailure, "file too large: " + hostPath);
    contents.resize(size_t(st.st_size));
    size_t done = 0;
    // Reads at most the size stat reported; bytes added later are not read, and a shorter file is
    // trimmed to what was read.
    while (done < contents.size()) {
        const ssize_t n = read(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            contents.clear();
            return FileStatus::fromErrno(errno, "cannot read", hostPath);
        }
        if (n == 0) break;  // the file shrank meanwhile
        done += size_t(n);
    }
    contents.resize(done);
    return FileStatus::success();
}

FileStatus writeFile(std::string_view path, std::span<const uint8_t> contents) {
    const MappedPath mapped = mapPath(path);
    if (!mapped.status) return mapped.status;
    // Goes through AtomicFile, so on failure the old file stays as it was.
    return replaceHostFile(mapped.host, contents);
}

FILE *openFile(std::string_view path, const char *mode, FileStatus *status) {
    const MappedPath mapped = mapPath(path);
    FILE *file = nullptr;
    FileStatus local = mapped.status;
    // errno is reset so that a failure which sets none is still given a code: EINVAL.
    errno = 0;
    if (local && !(file = std::fopen(mapped.host.c_str(), mode ? mode : "")))
        local = FileStatus::fromErrno(errno ? errno : EINVAL, "cannot open", mapped.host);
    if (status) *status = std::move(local);
    return file;
}

}  // namespace zel::files
