/*
 * Converts interface class identifiers between 16 bytes and the braced text form, and provides the
 * fixed classes, each parsed once on first use.
 */
#include "platform/devices/Guid.h"

#include <cctype>
#include <cstdio>

namespace zel::dev {

std::optional<Guid> Guid::parse(std::string_view text) {
    // Braces are stripped only as a matching pair; a lone brace leaves 37 characters and fails the
    // length test.
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
    if (text.size() != 36) return std::nullopt;
    Guid g;
    size_t nibble = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Positions 8, 13, 18 and 23 must be hyphens; the other 32 characters are hex digits, two
        // to a byte.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return std::nullopt;
            continue;
        }
        const int lower = std::tolower(static_cast<unsigned char>(c));
        int v;
        if (lower >= '0' && lower <= '9') v = lower - '0';
        else if (lower >= 'a' && lower <= 'f') v = lower - 'a' + 10;
        else return std::nullopt;
        // Even nibbles fill a byte's high half and odd ones the low half; bytes start at zero, so
        // OR-ing builds them, e.g. 'A' then '5' gives 0xA5.
        g.bytes[nibble / 2] = static_cast<uint8_t>(g.bytes[nibble / 2] | (nibble % 2 ? v : v << 4));
        ++nibble;
    }
    return g;
}

std::string Guid::toString() const {
    std::string s = "{";
    char hex[3];
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 digit groups that parse expects.
        if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
        std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
        s += hex;
    }
    return s + "}";
}

namespace classes {
namespace {
// Dereferences the result unchecked, so each literal given to it must parse.
Guid must(std::string_view text) { return *Guid::parse(text); }
}  // namespace
const Guid &rawCamera() {
    static const Guid g = must("{00873FDF-61A8-11D1-AA5E-00C94FB1728B}");
    return g;
}
const Guid &diskDrive() {
    static const Guid g = must("{53F56307-B6BF-11D0-94F2-00A0C91EFB8B}");
    return g;
}
const Guid &cdromDrive() {
    static const Guid g = must("{53F56308-B6BF-11D0-94F2-00A0C91EFB8B}");
    return g;
}
const Guid &videoDevice() {
    static const Guid g = must("{6994AD05-93EF-11D0-A3CC-00A0C9223196}");
    return g;
}
const Guid &usbDevice() {
    static const Guid g = must("{A5DCBF10-6530-11D2-901F-00C04FB951ED}");
    return g;
}
}  // namespace classes

}  // namespace zel::dev
