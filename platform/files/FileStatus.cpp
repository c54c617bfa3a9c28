/*
 * Turns the errno of a failed host call into a FileStatus carrying a Win32 code and a readable
 * message.
 */
#include "platform/files/FileStatus.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace zel::files {

namespace {

// "/a/b/c" checks /a/b and "/c" checks /; a name without any slash is taken to be in the current
// folder.
bool parentExists(std::string_view hostPath) {
    const size_t slash = hostPath.find_last_of('/');
    if (slash == std::string_view::npos) return true;  // relative to the current directory
    const std::string parent(hostPath.substr(0, slash == 0 ? 1 : slash));
    struct stat st {};
    return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Each errno without a case here maps to GeneralFailure; EISDIR, EROFS and EBUSY all become
// AccessDenied.
FileError codeOf(int err, std::string_view hostPath) {
    switch (err) {
    case ENOENT: return parentExists(hostPath) ? FileError::FileNotFound : FileError::PathNotFound;
    case ENOTDIR: return FileError::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case EBUSY: return FileError::AccessDenied;
    case EEXIST: return FileError::AlreadyExists;
    case ENAMETOOLONG: return FileError::FilenameTooLong;
    case ENOSPC:
    case EDQUOT: return FileError::DiskFull;
    case ENOTEMPTY: return FileError::DirectoryNotEmpty;
    case EXDEV: return FileError::NotSameDevice;
    default: return FileError::GeneralFailure;
    }
}

}  // namespace

FileStatus FileStatus::fromErrno(int err, std::string_view what, std::string_view hostPath) {
    std::string message(what);
    message += ' ';
    message += hostPath;
    message += ": ";
    // strerror gives the host's own text for err.
    message += std::strerror(err);
    return failure(codeOf(err, hostPath), std::move(message));
}

}  // namespace zel::files
