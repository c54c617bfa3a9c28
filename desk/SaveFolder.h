#pragma once
// The save folder: where stored pictures go, kept in ".\SaveImage.ini" (section "Path", key
// "ImagePath"). A chosen folder is stored with every backslash doubled and two backslashes
// appended; that stored form is also the folder held in memory (doubled separators are
// single ones to the file system), and picture paths are that folder followed by the name.
#include <string>

namespace zel::desk {

inline constexpr char kSaveImageIni[] = ".\\SaveImage.ini";
inline constexpr char kSaveImageSection[] = "Path";
inline constexpr char kSaveImageKey[] = "ImagePath";
inline constexpr char kUnsetValue[] = "error";           // what reading a missing value gives
inline constexpr char kDefaultFolderValue[] = "Photos";  // the INI value of the default folder
inline constexpr char kDefaultFolder[] = "Photos\\";     // the default folder itself

// The INI value as stored, "error" when missing.
std::string readSaveFolderValue();

// The save folder at start-up. An unset value ("error", or two backslashes, the stored form
// of an empty path) gives "Photos\": "Photos" is written and the folder created when absent;
// empty when it cannot be created (the program then ends). "Photos" gives "Photos\" without
// a check; any other value is the folder unchanged.
std::string readSaveFolder();

// The folder an INI value stands for while the program runs: "Photos" and the unset values
// give "Photos\", anything else is the value itself.
std::string folderOfValue(const std::string &value);

// Makes sure a folder exists: a separator is appended when missing; when nothing matches
// path + "*.*", the folder (one level) is created. False only when that creation fails.
bool EnsureFolder(const std::string &path);

// Every backslash doubled, then two backslashes appended: D:\scan gives D:\\scan\\.
std::string storedForm(const std::string &folder);

// The form shown to the operator: every pair of backslashes becomes one.
std::string displayForm(const std::string &stored);

// A folder chosen in the desktop's folder browser (a host path) in the program's form:
// inside a drive's directory it becomes "X:\..." (D:\scan); elsewhere it stays a host path.
std::string folderFromBrowser(const std::string &chosen);

// The save folder for a chosen folder: the stored form for a Windows-form folder; a host
// folder gets "/" appended instead, because the file layer takes host paths literally and
// would read appended backslashes as part of a name.
std::string saveFolderFor(const std::string &chosen);

// Writes the value unchanged as the INI value; false when it cannot be stored.
bool writeSaveFolder(const std::string &folder);

}  // namespace zel::desk
