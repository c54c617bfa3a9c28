/*
 * Reads and rewrites the registry INI file. update orders writers twice over: processLock orders
 * the threads of this process, and FileLock's flock orders separate processes. Under both locks it
 * parses the current text, lets the caller change the document and replaces the whole file through
 * replaceHostFile. read and value take no lock.
 */
#include "platform/com/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/files/AtomicFile.h"
#include "platform/files/NameMatch.h"

namespace zel::com {
namespace {

std::mutex &processLock() {
    static std::mutex m;
    return m;
}

std::string readFile(const std::string &file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Holds the lock file for one read-modify-write, so other processes wait their turn.
class FileLock {
public:
    explicit FileLock(const std::string &file)
        : fd_(::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        // LOCK_EX blocks until every other holder lets go. Closing the descriptor in the
        // destructor releases the lock.
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_;
};

bool writeAtomically(const std::string &file, const std::string &text, std::string *error) {
    const files::FileStatus written =
        files::replaceHostFile(file, {reinterpret_cast<const uint8_t *>(text.data()), text.size()});
    if (!written && error) *error = written.message;
    return written.ok();
}

}  // namespace

std::string Registry::path() {
    // A non-empty ZEL_REGISTRY wins outright; an empty one counts as unset.
    if (const char *set = std::getenv("ZEL_REGISTRY"); set && *set) return set;
    std::string config;
    if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) config = xdg;
    else config = std::string(std::getenv("HOME") ? std::getenv("HOME") : "") + "/.config";
    return config + "/zel/registry";
}

ini::IniDocument Registry::read() { return ini::IniDocument::parse(readFile(path())); }

std::optional<std::string> Registry::value(std::string_view key, std::string_view name) {
    return read().value(key, name);
}

bool Registry::update(const std::function<bool(ini::IniDocument &)> &change, std::string *error) {
    const std::string file = path();
    std::error_code ec;
    // Errors are ignored here. When the folder cannot be made, opening the lock file fails, and
    // update reports that failure instead.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    std::lock_guard guard(processLock());
    FileLock lock(file);
    if (!lock.held()) {
        if (error) *error = "cannot lock " + file + ".lock: " + std::strerror(errno);
        return false;
    }
    auto doc = ini::IniDocument::parse(readFile(file));
    // A change that returns false leaves the file untouched and still counts as success.
    if (!change(doc)) return true;
    return writeAtomically(file, doc.text(), error);
}

void Registry::removeTree(ini::IniDocument &doc, std::string_view key) {
    // Matching "key\" as a prefix, ignoring case, removes "CLSID\{x}" and "CLSID\{x}\Sub" but not
    // a sibling such as "CLSID\{x}2".
    const std::string prefix = std::string(key) + "\\";
    for (const auto &section : doc.sectionNames()) {
        if (files::equalNoCase(section, key) ||
            (section.size() > prefix.size() &&
             files::equalNoCase(std::string_view(section).substr(0, prefix.size()), prefix)))
            doc.removeSection(section);
    }
}

}  // namespace zel::com
