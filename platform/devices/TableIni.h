#pragma once
// A small reader of the device table's INI text: sections in file order with their keys in
// order. Private to the device table (the general private-profile layer has other rules:
// it looks up one key at a time and never needs the order of sections).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zel::dev {

struct TableIniSection {
    std::string name;
    int line = 0;  // line of the section header, for messages
    std::vector<std::pair<std::string, std::string>> keys;  // key (as written), value (trimmed)
};

// Lines are "[section]", "key=value", blank, or comments starting with ';' or '#'. Keys
// before the first section and lines without '=' are ignored, as the private-profile
// functions ignore them.
std::vector<TableIniSection> parseTableIni(std::string_view text);

}  // namespace zel::dev
