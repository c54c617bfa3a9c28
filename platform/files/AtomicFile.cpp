/*
 * Implements AtomicFile's write-then-rename protocol on a file descriptor. The constructor opens
 * the temporary, write() and stream() feed it, and commit() is the only step that touches the
 * target. discard() is run by both commit and the destructor: it closes whatever is open and
 * removes a temporary that was not renamed. status_ carries the first failure; each later step
 * checks it and does nothing more once it has failed.
 */
#include "platform/files/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace zel::files {

namespace {

// "<folder>/.<name>.<random>.tmp": hidden, in the same folder (so the rename stays on one
// file system) and unpredictable, so that no other process can plant it beforehand.
std::string temporaryName(const std::string &target, uint64_t salt) {
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    // Ten base-36 digits of salt, least significant first.
    for (int i = 0; i < 10; ++i, salt /= 36) suffix += digits[salt % 36];
    return folder + "." + name + "." + suffix + ".tmp";
}

uint64_t randomSalt() {
    // One generator per thread, seeded once; the process id in the high bits separates processes
    // whose random_device seeds happen to collide.
    thread_local std::mt19937_64 engine{std::random_device{}() ^ (uint64_t(getpid()) << 32)};
    return engine();
}

}  // namespace

AtomicFile::AtomicFile(std::string hostPath) : target_(std::move(hostPath)) {
    // A trailing slash names a folder, for which no temporary name could be made.
    if (target_.empty() || target_.back() == '/') {
        status_ = FileStatus::failure(FileError::InvalidName, "not a file name: " + target_);
        return;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = temporaryName(target_, randomSalt());
        // O_EXCL with O_NOFOLLOW never opens an existing file or link, and 0666 is still narrowed
        // by the umask. Only a name clash (EEXIST) tries another name, up to 100 times; any other
        // error ends the loop.
        fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0 || errno != EEXIST) break;
    }
    if (fd_ < 0) {
        status_ = FileStatus::fromErrno(errno, "cannot create", target_);
        temporary_.clear();
        return;
    }
    // A replaced file keeps its permissions.
    struct stat old {};
    // stat follows links, so a link target's mode is copied; the mask keeps the setuid, setgid and
    // sticky bits as well.
    if (stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd_, old.st_mode & 07777);
}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::discard() {
    // fdopen handed the descriptor to the stream, so fclose closes it and close must not be called
    // as well.
    if (stream_) std::fclose(stream_);
    else if (fd_ >= 0) close(fd_);
    stream_ = nullptr;
    fd_ = -1;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
}

FileStatus AtomicFile::write(std::span<const uint8_t> bytes) {
    if (!status_) return status_;
    // Once a stream exists, all writes go through it, keeping its buffered data and these bytes in
    // order.
    if (stream_) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size())
            status_ = FileStatus::fromErrno(errno ? errno : EIO, "cannot write", target_);
        return status_;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as EIO, so the loop cannot spin forever.
        if (n <= 0) return status_ = FileStatus::fromErrno(n < 0 ? errno : EIO, "cannot write", target_);
        done += size_t(n);
    }
    return status_;
}

std::FILE *AtomicFile::stream() {
    if (!status_) return nullptr;
    if (!stream_ && !(stream_ = fdopen(fd_, "wb"))) status_ = FileStatus::fromErrno(errno, "cannot write", target_);
    return stream_;
}

FileStatus AtomicFile::commit() {
    // The order matters: stream buffers are flushed, the data is synced, the file is closed, and
    // only then renamed, so the target never names an incomplete file.
    if (status_ && stream_ && (std::fflush(stream_) != 0 || std::ferror(stream_)))
        status_ = FileStatus::fromErrno(errno ? errno : EIO, "cannot write", target_);
    if (status_ && fsync(fd_) != 0) status_ = FileStatus::fromErrno(errno, "cannot write", target_);
    const int closed = stream_ ? std::fclose(stream_) : close(fd_);
    stream_ = nullptr;
    fd_ = -1;
    if (status_ && closed != 0) status_ = FileStatus::fromErrno(errno, "cannot write", target_);
    if (status_ && rename(temporary_.c_str(), target_.c_str()) != 0)
        status_ = FileStatus::fromErrno(errno, "cannot replace", target_);
    // Cleared so that discard below does not unlink the name that now belongs to the target.
    if (status_) temporary_.clear();
    FileStatus result = status_;
    discard();
    // After a successful commit, later writes and commits are refused.
    if (result) status_ = FileStatus::failure(FileError::GeneralFailure, "already committed: " + target_);
    return result;
}

FileStatus replaceHostFile(const std::string &hostPath, std::span<const uint8_t> bytes) {
    // write's result is not checked because commit returns the failure kept in status_.
    AtomicFile file(hostPath);
    file.write(bytes);
    return file.commit();
}

}  // namespace zel::files
