/*
 * Turns a name the user typed into the three forms that OutputPath carries, and makes the checks a
 * command runs before and after writing. outputPath converts the UTF-8 name to the code page and
 * maps that converted name to a host file. The checks in mayWrite, mayFill and writtenBytes
 * therefore look at the file the libraries will use. numberedName and digitsFor build the names of
 * a picture series.
 */
#include "tools/zelcam/OutputPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>

#include "platform/files/PathMapper.h"
#include "platform/text/CodePage.h"

namespace zel::tools {

namespace {

// "a/b.jpg" gives "a", "/b.jpg" gives "/" and "b.jpg" gives ".".
std::string parentOf(const std::string &host) {
    const size_t slash = host.find_last_of('/');
    return slash == std::string::npos ? "." : host.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

OutputPath outputPath(const std::string &given) {
    OutputPath p;
    p.given = given;
    bool replaced = false;
    p.library = text::utf8ToAcp(given, &replaced);
    // When any character had no code-page form, host stays empty and every later check refuses the
    // name.
    if (!replaced) p.host = files::mapPath(p.library).host;
    return p;
}

bool mayWrite(const OutputPath &path, bool force, const char *command, std::ostream &err, const char *verb) {
    const auto refuse = [&](const std::string &why) {
        err << "zelcam " << command << ": could not " << verb << " " << path.given << ": " << why << "\n";
        return false;
    };
    if (path.host.empty()) return refuse("the name is not a valid file name here");
    struct stat st {};
    // A missing file passes. Only an existing one is checked for being a folder or needing
    // --force.
    if (::stat(path.host.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return refuse("it is a folder; give a file name");
        if (!force) return refuse("the file exists (" + path.host + "); give --force to replace it");
    }
    const std::string folder = parentOf(path.host);
    // The folder must exist already, since mayWrite makes no folders, unlike mayFill.
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return refuse("there is no folder " + folder);
    // A new entry in the folder needs both write and search permission.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return refuse("the folder " + folder + " takes no new files");
    return true;
}

bool mayFill(const OutputPath &folder, const char *command, std::ostream &err) {
    const auto refuse = [&](const std::string &why) {
        err << "zelcam " << command << ": could not store pictures in " << folder.given << ": " << why << "\n";
        return false;
    };
    if (folder.host.empty()) return refuse("the name is not a valid folder name here");
    std::error_code e;
    // Its error is ignored, and the stat below decides, so a name that is an existing file is
    // reported as a file.
    std::filesystem::create_directories(folder.host, e);  // the capture library makes only the last level
    struct stat st {};
    if (::stat(folder.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return refuse("it is a file, not a folder");
    if (::access(folder.host.c_str(), W_OK | X_OK) != 0) return refuse("the folder takes no new files");
    return true;
}

long long writtenBytes(const OutputPath &path) {
    // The library name is mapped again rather than reusing path.host, because the mapping finds
    // existing names and the file may exist only now.
    const std::string host = files::mapPath(path.library).host;
    struct stat st {};
    if (host.empty() || ::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return st.st_size;
}

std::string numberedName(const std::string &path, int number, int digits) {
    const size_t dot = path.find_last_of('.');
    const size_t separator = path.find_last_of("/\\");
    // A dot before the last separator belongs to a folder, so the number goes at the end:
    // "a.d/page" gives "a.d/page-007".
    const size_t at =
        dot == std::string::npos || (separator != std::string::npos && dot < separator) ? path.size() : dot;
    std::string text = std::to_string(number);
    // Pads to digits with leading zeros, and leaves a longer number as it is, so 7 with 3 digits
    // gives "007".
    if (int(text.size()) < digits) text.insert(0, size_t(digits) - text.size(), '0');
    return path.substr(0, at) + "-" + text + path.substr(at);
}

int digitsFor(int last) {
    int digits = 1;
    // Counts the decimal digits of last, so 999 gives 3 and 1000 gives 4. limit is long long so
    // that multiplying it past the largest int cannot wrap.
    for (long long limit = 10; limit <= last; limit *= 10) ++digits;
    return digits < 3 ? 3 : digits;
}

}  // namespace zel::tools
