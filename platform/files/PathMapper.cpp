/*
 * Maps a Windows-form path to a host path. It checks the text, converts it from the code page to
 * UTF-8 and picks a starting directory: a drive directory, the host root or the current directory,
 * split into components. It applies the remaining components with the rules for ".", ".." and
 * trailing dots and spaces. It then replaces each component from resolveFrom onward with the
 * spelling findEntryNoCase finds in its parent, stopping at the first one it does not find.
 * driveDirectory chooses a drive's directory from environment variables, and mapPath creates it
 * before use.
 */
#include "platform/files/PathMapper.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/files/DirectoryEntry.h"
#include "platform/text/CodePage.h"

namespace zel::files {

namespace {

// HOME is used when set and non-empty, then the password database entry, and "/tmp" when both
// fail.
std::string homeDirectory() {
    if (const char *home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buffer(16384);
    passwd pw{}, *found = nullptr;
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/tmp";
}

std::string currentDirectory() {
    // With a null buffer, getcwd allocates the string, which the unique_ptr frees; an empty result
    // means the call failed.
    std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
    return cwd ? std::string(cwd.get()) : std::string();
}

bool isDirectory(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p; failures are left for the operation on the path to report.
void makeDirectories(const std::string &path) {
    // Creates the parents first; the recursion stops at an existing directory, and "slash > 0"
    // keeps "/a" from recursing on an empty string.
    if (path.empty() || isDirectory(path)) return;
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) makeDirectories(path.substr(0, slash));
    mkdir(path.c_str(), 0777);
}

// Appends the non-empty components to out, so "/a//b/" gives "a" and "b".
void splitHost(std::string_view path, std::vector<std::string> &out) {
    size_t i = 0;
    while (i < path.size()) {
        const size_t end = std::min(path.find('/', i), path.size());
        if (end > i) out.emplace_back(path.substr(i, end - i));
        i = end + 1;
    }
}

// Builds an absolute path from the first count parts; with count 0 it gives "/", the parent of the
// first component.
std::string join(const std::vector<std::string> &parts, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += '/' + parts[i];
    return out.empty() ? "/" : out;
}

MappedPath fail(FileError code, std::string message) {
    return {std::string(), FileStatus::failure(code, std::move(message))};
}

}  // namespace

// With only HOME=/home/u set, 'd' gives "/home/u/.local/share/zel/drives/d"; a ZEL_DRIVE_D value
// is taken whole, with no letter appended.
std::string driveDirectory(char letter) {
    if (!std::isalpha(static_cast<unsigned char>(letter))) return {};
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    const std::string variable = std::string("ZEL_DRIVE_") + upper;
    std::string dir;
    if (const char *own = std::getenv(variable.c_str()); own && *own) {
        dir = own;
    } else {
        if (const char *drives = std::getenv("ZEL_DRIVES"); drives && *drives) {
            dir = drives;
        } else {
            const char *data = std::getenv("XDG_DATA_HOME");  // only absolute values count
            dir = (data && *data == '/' ? std::string(data) : homeDirectory() + "/.local/share") + "/zel/drives";
        }
        dir += '/';
        dir += lower;
    }
    // A relative setting is anchored to the current directory, and trailing slashes are trimmed
    // except for a lone "/".
    if (dir[0] != '/') dir = currentDirectory() + '/' + dir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

MappedPath mapPath(std::string_view path) {
    if (path.empty()) return fail(FileError::InvalidName, "empty path");
    if (path.find('\0') != std::string_view::npos) return fail(FileError::InvalidName, "path contains a NUL character");
    bool replaced = false;
    const std::u16string wide = text::acpToUtf16(path, &replaced);
    // The replaced flag reports input bytes that had no mapping in the code page.
    if (replaced) return fail(FileError::InvalidName, "path is not valid text in the system code page");
    const std::string utf8 = text::utf16ToUtf8(wide);

    // A host path gets only the length check and skips every Windows rule below.
    if (utf8[0] == '/') {
        if (utf8.size() >= PATH_MAX)
            return fail(FileError::FilenameTooLong, "host path too long: " + utf8.substr(0, 64) + "...");
        return {utf8, FileStatus::success()};
    }
    // The Windows limit counts UTF-16 units of the whole path given, before any mapping.
    if (wide.size() >= kMaxPath)
        return fail(FileError::FilenameTooLong,
                    "path longer than " + std::to_string(kMaxPath - 1) + " characters: " + utf8.substr(0, 64) + "...");

    auto isSep = [](char c) { return c == '\\' || c == '/'; };
    std::vector<std::string> parts;  // host components of the result
    size_t floor = 0;                // parts below this index are never left by ".."
    size_t resolveFrom = 0;          // parts from this index on are matched without case
    std::string_view rest(utf8);
    // Two leading separators mark network shares and device paths such as "\\?\".
    if (rest.size() >= 2 && isSep(rest[0]) && isSep(rest[1]))
        return fail(FileError::InvalidName, "network and device paths are not supported: " + utf8);
    // The drive directory's own components are kept as given; floor keeps ".." inside the drive,
    // and removing "X:" makes "X:name" start at the drive root.
    if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
        const std::string drive = driveDirectory(rest[0]);
        makeDirectories(drive);
        splitHost(drive, parts);
        floor = resolveFrom = parts.size();
        rest.remove_prefix(2);
    } else if (isSep(rest[0])) {
        // the root of the current drive: the host's root
    } else {
        // Components from the current directory are neither re-resolved nor protected by floor, so
        // ".." may climb above it.
        const std::string cwd = currentDirectory();
        if (cwd.empty()) return fail(FileError::PathNotFound, "the current directory is not available");
        splitHost(cwd, parts);
        resolveFrom = parts.size();
    }

    // The drive prefix has already been removed, so only the colon of "X:" passes; any other ':'
    // is refused.
    for (const char c : rest) {
        if (static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"|?*").find(c) != std::string_view::npos)
            return fail(FileError::InvalidName, "invalid character in path: " + utf8);
    }
    size_t i = 0;
    // The "<=" handles the text after the last separator; a trailing separator yields an empty
    // name, which is dropped.
    while (i <= rest.size()) {
        size_t end = i;
        while (end < rest.size() && !isSep(rest[end])) ++end;
        std::string name(rest.substr(i, end - i));
        i = end + 1;
        if (name == ".") continue;
        if (name == "..") {
            if (parts.size() > floor) parts.pop_back();
            // If ".." goes below resolveFrom, later components are matched without case. For
            // example, cwd "/home/u" with "..\X" leaves one part and lowers resolveFrom to 1, so
            // "X" is looked up.
            resolveFrom = std::min(resolveFrom, parts.size());
            continue;
        }
        while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
        if (!name.empty()) parts.push_back(std::move(name));
    }

    // Each lookup runs in the parent built from parts already resolved; components after the first
    // missing one keep the spelling given.
    for (size_t k = resolveFrom; k < parts.size(); ++k) {
        const std::string found = findEntryNoCase(join(parts, k), parts[k]);
        if (found.empty()) break;  // the rest does not exist yet
        parts[k] = found;
    }
    std::string host = join(parts, parts.size());
    // Checked again because the drive directory or the current directory can lengthen the result.
    if (host.size() >= PATH_MAX)
        return fail(FileError::FilenameTooLong, "host path too long: " + host.substr(0, 64) + "...");
    return {std::move(host), FileStatus::success()};
}

}  // namespace zel::files
