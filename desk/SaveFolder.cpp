/*
 * Keeps the save folder in the INI file and converts between its forms: the stored form with
 * doubled backslashes, the shown form, and host paths from the folder browser. readSaveFolder
 * falls back to the default folder when the value is unset, writes that value and creates the
 * folder through EnsureFolder.
 */
#include "desk/SaveFolder.h"

#include "platform/files/FileSystem.h"
#include "platform/files/PathMapper.h"
#include "platform/ini/PrivateProfile.h"

namespace zel::desk {

std::string readSaveFolderValue() {
    return ini::getPrivateProfileString(kSaveImageSection, kSaveImageKey, kUnsetValue, kSaveImageIni);
}

std::string readSaveFolder() {
    const std::string value = readSaveFolderValue();
    // Two backslashes alone are what storedForm gives for an empty folder.
    if (value == kUnsetValue || value == "\\\\") {
        writeSaveFolder(kDefaultFolderValue);
        // An empty result means the folder could not be created; the default value has been
        // written by then.
        return EnsureFolder(kDefaultFolder) ? kDefaultFolder : std::string();
    }
    if (value == kDefaultFolderValue) return kDefaultFolder;
    return value;
}

std::string folderOfValue(const std::string &value) {
    if (value == kDefaultFolderValue || value == kUnsetValue || value == "\\\\") return kDefaultFolder;
    return value;
}

bool EnsureFolder(const std::string &path) {
    std::string folder = path;
    if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
    // Any match means the folder exists and nothing is created; with no match, one directory level
    // is made.
    if (!files::findFiles(folder + "*.*").entries.empty()) return true;
    return files::createDirectory(folder).ok();
}

std::string storedForm(const std::string &folder) {
    std::string stored;
    stored.reserve(folder.size() + 4);
    for (const char c : folder) {
        stored += c;
        if (c == '\\') stored += '\\';
    }
    return stored + "\\\\";
}

std::string displayForm(const std::string &stored) {
    std::string shown;
    shown.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        shown += stored[i];
        // A pair becomes one backslash and a lone one stays: "a\\b\c" gives "a\b\c".
        if (stored[i] == '\\' && i + 1 < stored.size() && stored[i + 1] == '\\') ++i;
    }
    return shown;
}

std::string folderFromBrowser(const std::string &chosen) {
    if (chosen.empty() || chosen.front() != '/') return chosen;
    std::string host;  // without repeated or trailing separators
    for (const char c : chosen)
        if (c != '/' || host.empty() || host.back() != '/') host += c;
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const std::string drive = files::driveDirectory(letter);
        if (drive.empty() || host.compare(0, drive.size(), drive) != 0) continue;
        // The drive directory must end at a separator or at the path's end, so "/mnt/d2" does not
        // match a drive directory "/mnt/d".
        if (host.size() != drive.size() && host[drive.size()] != '/') continue;
        std::string windows = std::string(1, char(letter - 'a' + 'A')) + ":\\";
        // The rest after the drive directory gets "\" for "/", so "<drive d>/scan" gives "D:\scan"
        // and the directory itself gives "D:\".
        for (size_t i = drive.size() + (host.size() > drive.size() ? 1 : 0); i < host.size(); ++i)
            windows += host[i] == '/' ? '\\' : host[i];
        return windows;
    }
    return host;
}

std::string saveFolderFor(const std::string &chosen) {
    // A host folder gets a single trailing "/"; any other folder gets the doubled stored form.
    if (!chosen.empty() && chosen.front() == '/') return chosen.back() == '/' ? chosen : chosen + '/';
    return storedForm(chosen);
}

bool writeSaveFolder(const std::string &folder) {
    return ini::writePrivateProfileString(kSaveImageSection, kSaveImageKey, folder, kSaveImageIni);
}

}  // namespace zel::desk
