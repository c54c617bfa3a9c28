/*
 * Checks handshake origins against an exact allow-list and turns configured origins into the form
 * browsers send. allows is a plain equality search, so it depends on the list having been built
 * with normalize. normalize accepts only http and https with a plain or bracketed IPv6 host and an
 * optional port, lower-cases scheme and host, and drops the scheme's default port.
 */
#include "control/bridge/OriginPolicy.h"

#include <algorithm>
#include <cctype>

namespace zel::bridge {

bool OriginPolicy::allows(std::string_view origin) const {
    // An empty Origin never matches, whatever the list holds.
    if (origin.empty()) return false;
    return std::find(allowed_.begin(), allowed_.end(), origin) != allowed_.end();
}

std::optional<std::string> OriginPolicy::normalize(std::string_view origin) {
    // "null" is kept unchanged so that listing it lets opaque origins through.
    if (origin == "null") return std::string(origin);
    const size_t sep = origin.find("://");
    if (sep == std::string_view::npos) return std::nullopt;
    std::string scheme(origin.substr(0, sep));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https") return std::nullopt;

    std::string_view rest = origin.substr(sep + 3);
    std::string_view host = rest, port;
    const size_t colon = rest.rfind(':');
    if (!rest.empty() && rest.front() == '[') {  // [v6 address]
        const size_t close = rest.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = rest.substr(0, close + 1);
        // Only ":port" may follow the closing bracket; "[::1]/" and "[::1]:" are both refused.
        if (close + 1 < rest.size()) {
            if (rest[close + 1] != ':') return std::nullopt;
            port = rest.substr(close + 2);
            if (port.empty()) return std::nullopt;
        }
    } else if (colon != std::string_view::npos) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        if (port.empty()) return std::nullopt;
    }
    if (host.empty()) return std::nullopt;
    // Letters, digits, '-' and '.' pass, and ':' and brackets only in a bracketed host; this one
    // check refuses paths, user info, queries and wildcards.
    for (const char c : host) {
        const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' ||
                        (host.front() == '[' && (c == ':' || c == '[' || c == ']'));
        if (!ok) return std::nullopt;  // '*', '/', '@', '?', '#', spaces ...
    }
    long portValue = -1;
    if (!port.empty()) {
        // At most five digits keeps stol from throwing; "00080" passes and becomes 80.
        if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        portValue = std::stol(std::string(port));
        if (portValue < 1 || portValue > 65535) return std::nullopt;
    }

    std::string normalized = scheme + "://";
    for (const char c : host) normalized += char(std::tolower(static_cast<unsigned char>(c)));
    const long defaultPort = scheme == "http" ? 80 : 443;
    if (portValue > 0 && portValue != defaultPort) normalized += ":" + std::to_string(portValue);
    return normalized;
}

}  // namespace zel::bridge
