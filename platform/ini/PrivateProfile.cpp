/*
 * Implements the profile calls on top of IniDocument and reads the file again on every call, so
 * nothing parsed is kept between calls. One process-wide mutex covers each read and each
 * read-modify-write, so no other call can run between a write's read and its write. Reads use
 * load, which turns any read failure into an empty document. Writes use update, which stops on any
 * read error except a missing file.
 */
#include "platform/ini/PrivateProfile.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <mutex>

#include "platform/files/FileSystem.h"
#include "platform/log/Log.h"
#include "platform/ini/IniDocument.h"

namespace zel::ini {

namespace {

// A function-local static is built on its first use.
std::mutex &profileMutex() {
    static std::mutex mutex;
    return mutex;
}

// Every caller holds the profile mutex. Any read failure, whether a missing file or another error,
// gives an empty document, so readers get their defaults.
IniDocument load(std::string_view file) {
    std::vector<uint8_t> bytes;
    if (!files::readFile(file, bytes)) return {};
    return IniDocument::parse({reinterpret_cast<const char *>(bytes.data()), bytes.size()});
}

// Reads the file (a missing one is empty), applies the change and writes the file back
// when its text changed.
bool update(std::string_view file, const std::function<bool(IniDocument &)> &change) {
    std::lock_guard lock(profileMutex());
    std::vector<uint8_t> bytes;
    const files::FileStatus read = files::readFile(file, bytes);
    // A missing file counts as empty so that a write can create it; any other read error stops the
    // call before anything is written.
    if (!read && read.code != files::FileError::FileNotFound) {
        log::write(log::Category::Ini, log::Level::Error, "ini: " + read.message);
        return false;
    }
    IniDocument doc = IniDocument::parse({reinterpret_cast<const char *>(bytes.data()), bytes.size()});
    // When the change refuses, for example set() with an unstorable value, the file is left
    // untouched.
    if (!change(doc)) return false;
    const std::string text = doc.text();
    // When the rebuilt text equals the bytes that were read, such as after removing a key that was
    // not there, the write is skipped.
    if (text == std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size())) return true;
    const files::FileStatus written =
        files::writeFile(file, {reinterpret_cast<const uint8_t *>(text.data()), text.size()});
    if (!written) log::write(log::Category::Ini, log::Level::Error, "ini: " + written.message);
    return written.ok();
}

}  // namespace

std::string getPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    std::string_view file) {
    std::lock_guard lock(profileMutex());
    return load(file).value(section, key).value_or(std::string(defaultValue));
}

// This function takes no lock itself, because getPrivateProfileString takes the non-recursive
// mutex. It reads an optional sign, then digits up to the first non-digit, so "+" or "abc" give 0
// and not the default.
int getPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue, std::string_view file) {
    const std::string v = getPrivateProfileString(section, key, "", file);
    if (v.empty()) return defaultValue;
    size_t i = 0;
    const bool negative = v[0] == '-';
    if (v[0] == '-' || v[0] == '+') ++i;
    long long n = 0;
    // The value is capped at 2^32 while digits are added, so it cannot overflow long long, and the
    // clamp below maps it into int: "99999999999" gives INT_MAX and "-99999999999" gives INT_MIN.
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) n = std::min(n * 10 + (v[i] - '0'), 1LL << 32);
    n = negative ? -n : n;
    return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

bool writePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               std::string_view file) {
    // The check runs before update, so an unstorable value never causes the file to be read or
    // locked.
    if (!IniDocument::storable(section, key, value)) return false;
    return update(file, [&](IniDocument &doc) { return doc.set(section, key, value); });
}

bool deletePrivateProfileKey(std::string_view section, std::string_view key, std::string_view file) {
    // The change always reports success, so the result only tells whether the file could be read
    // and written.
    return update(file, [&](IniDocument &doc) {
        doc.removeKey(section, key);
        return true;
    });
}

bool deletePrivateProfileSection(std::string_view section, std::string_view file) {
    return update(file, [&](IniDocument &doc) {
        doc.removeSection(section);
        return true;
    });
}

std::vector<std::string> getPrivateProfileSectionNames(std::string_view file) {
    std::lock_guard lock(profileMutex());
    return load(file).sectionNames();
}

std::vector<std::string> getPrivateProfileKeyNames(std::string_view section, std::string_view file) {
    std::lock_guard lock(profileMutex());
    return load(file).keyNames(section);
}

}  // namespace zel::ini
