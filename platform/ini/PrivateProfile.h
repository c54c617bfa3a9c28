#pragma once
// The private-profile functions: INI values by section and key in a file named by a
// Windows-form path (mapped by files::mapPath; a bare file name is in the current
// directory). A missing or unreadable file, section or key gives the default. Writing
// creates what is missing and leaves every other line as it was. Calls are serialised
// process-wide, so concurrent writers do not lose each other's changes.
#include <string>
#include <string_view>
#include <vector>
#include "zel/export.h"

namespace zel::ini {

ZEL_PLATFORM_API std::string getPrivateProfileString(std::string_view section, std::string_view key,
                                                     std::string_view defaultValue, std::string_view file);

// The value's leading decimal number ("12px" gives 12, "-3" gives -3, "abc" gives 0,
// clamped to the int range); the default when the key is missing or its value empty.
int getPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue, std::string_view file);

// False when the value cannot be stored (see IniDocument::storable) or the file cannot
// be read back or written; an unreadable existing file is never overwritten.
ZEL_PLATFORM_API bool writePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                                                std::string_view file);
bool deletePrivateProfileKey(std::string_view section, std::string_view key, std::string_view file);
bool deletePrivateProfileSection(std::string_view section, std::string_view file);

std::vector<std::string> getPrivateProfileSectionNames(std::string_view file);
std::vector<std::string> getPrivateProfileKeyNames(std::string_view section, std::string_view file);

}  // namespace zel::ini
