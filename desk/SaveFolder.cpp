#include "desk/SaveFolder.h"

#include "platform/files/FileSystem.h"
#include "platform/ini/PrivateProfile.h"

namespace zel::desk {

std::string readSaveFolderValue() {
    return ini::getPrivateProfileString(kSaveImageSection, kSaveImageKey, kUnsetValue, kSaveImageIni);
}

std::string readSaveFolder() {
    const std::string value = readSaveFolderValue();
    if (value == kUnsetValue || value == "\\\\") {
        writeSaveFolder(kDefaultFolderValue);
        return EnsureFolder(kDefaultFolder) ? kDefaultFolder : std::string();
    }
    if (value == kDefaultFolderValue) return kDefaultFolder;
    return value;
}

bool EnsureFolder(const std::string &path) {
    std::string folder = path;
    if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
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
        if (stored[i] == '\\' && i + 1 < stored.size() && stored[i + 1] == '\\') ++i;
    }
    return shown;
}

bool writeSaveFolder(const std::string &folder) {
    return ini::writePrivateProfileString(kSaveImageSection, kSaveImageKey, folder, kSaveImageIni);
}

}  // namespace zel::desk
