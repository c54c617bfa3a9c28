/*
 * Converts between GUID fields and the sixteen bytes of dev::Guid, which parses and prints the
 * text.
 */
#include "platform/com/GuidText.h"

#include "platform/devices/Guid.h"

namespace zel::com {

std::optional<GUID> guidFromText(std::string_view text) {
    const auto parsed = dev::Guid::parse(text);
    if (!parsed) return std::nullopt;
    const auto &b = parsed->bytes;
    GUID g{};
    // The bytes are in text order, so the first four make Data1 most significant first, as the
    // pairs do for Data2 and Data3.
    g.Data1 = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    g.Data2 = uint16_t(b[4] << 8 | b[5]);
    g.Data3 = uint16_t(b[6] << 8 | b[7]);
    for (int i = 0; i < 8; ++i) g.Data4[i] = b[8 + i];
    return g;
}

std::string guidToText(const GUID &g) {
    dev::Guid text;
    auto &b = text.bytes;
    for (int i = 0; i < 4; ++i) b[i] = uint8_t(g.Data1 >> (24 - 8 * i));
    b[4] = uint8_t(g.Data2 >> 8), b[5] = uint8_t(g.Data2);
    b[6] = uint8_t(g.Data3 >> 8), b[7] = uint8_t(g.Data3);
    for (int i = 0; i < 8; ++i) b[8 + i] = g.Data4[i];
    return text.toString();
}

}  // namespace zel::com
