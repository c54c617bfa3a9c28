// Device tables and INI text: parsing never fails on any text, and writing one key through
// the INI document keeps every other key's value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/devices/DeviceTable.h"
#include "platform/files/NameMatch.h"
#include "platform/ini/IniDocument.h"

using zel::ini::IniDocument;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    std::ostringstream errors;
    zel::dev::parseDeviceTable(text, "fuzz", "/nonexistent", errors);

    const IniDocument before = IniDocument::parse(text);
    const auto sections = before.sections();
    // The first byte picks the key written: an existing one, or a new one in an existing
    // or a new section.
    std::string section = "new", key = "k";
    if (!sections.empty()) {
        const auto &s = sections[data[0] % sections.size()];
        section = s.name;
        if (!s.entries.empty() && data[0] & 0x80) key = s.entries[(data[0] >> 3) % s.entries.size()].first;
    }
    IniDocument after = before;
    const bool stored = after.set(section, key, "written");
    if (!IniDocument::storable(section, key, "written")) return 0;
    if (!stored) std::abort();
    const IniDocument reread = IniDocument::parse(after.text());
    if (reread.value(section, key) != "written") std::abort();
    for (const auto &s : sections)
        for (const auto &entry : s.entries) {
            if (zel::files::equalNoCase(s.name, section) && zel::files::equalNoCase(entry.first, key)) continue;
            if (reread.value(s.name, entry.first) != before.value(s.name, entry.first)) std::abort();
        }
    return 0;
}
