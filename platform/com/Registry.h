#pragma once
// The registry file: the class ids, ProgIDs, type libraries and interfaces of the
// registered servers. It is an INI file (ini/IniDocument.h) whose sections are keys named
// the Windows way ("CLSID\{...}", "ProgID\Name", "TypeLib\{...}\1.0") and whose lines are
// named values. It lives at ZEL_REGISTRY, else ${XDG_CONFIG_HOME:-~/.config}/zel/registry.
// Changes are read-modify-write under an exclusive lock on "<file>.lock" and land by
// writing a temporary file in the same folder and renaming it over the file, so a reader
// never sees half a file and a failed write leaves the old one.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini/IniDocument.h"
#include "zel/export.h"

namespace zel::com {

class ZEL_PLATFORM_API Registry {
public:
    static std::string path();

    // The current contents (empty when there is no file yet).
    static ini::IniDocument read();
    static std::optional<std::string> value(std::string_view key, std::string_view name);

    // Applies change to the current contents and stores the result; nothing is written
    // when change returns false. False (with *error) when the file cannot be written.
    static bool update(const std::function<bool(ini::IniDocument &)> &change, std::string *error = nullptr);

    // Removes the key and every key below it.
    static void removeTree(ini::IniDocument &doc, std::string_view key);
};

}  // namespace zel::com
