#pragma once
// File-name comparison as the Windows file system does it: without regard to case, and
// with the wildcards of a folder listing. Names are UTF-8.
#include <string>
#include <string_view>

namespace zel::files {

// Lower-cases every character (full Unicode case mapping where the host offers it).
std::u32string foldCase(std::string_view utf8);

bool equalNoCase(std::string_view a, std::string_view b);

// A name against a listing pattern: '*' stands for any run of characters, '?' for exactly
// one, case is ignored; a pattern ending in ".*" also matches names without a dot ("*.*"
// matches every name) and one ending in a single "." matches names without a dot.
bool matchesPattern(std::string_view pattern, std::string_view name);

bool hasWildcards(std::string_view text);

}  // namespace zel::files
