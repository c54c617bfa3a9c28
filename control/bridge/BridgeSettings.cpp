/*
 * Turns the [bridge] section of the settings file into a port and an origin allow-list. load reads
 * the two keys with the private-profile reader, maps an absent key to nullopt and hands both to
 * fromValues. fromValues checks the port and normalises each listed origin with
 * OriginPolicy::normalize. Any bad value rejects the whole settings with a message naming it,
 * which load prefixes with the file's path; defaultPath only builds a path and reads nothing.
 */
#include "control/bridge/BridgeSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "control/bridge/OriginPolicy.h"
#include "platform/ini/PrivateProfile.h"

namespace zel::bridge {

std::vector<std::string> BridgeSettings::demoOrigins(uint16_t port) {
    const std::string p = std::to_string(port);
    return {"http://127.0.0.1:" + p, "http://localhost:" + p};
}

std::optional<BridgeSettings> BridgeSettings::fromValues(const std::optional<std::string> &port,
                                                         const std::optional<std::string> &origins,
                                                         std::string *error) {
    BridgeSettings settings;
    if (port) {
        const std::string &v = *port;
        // Only 1 to 5 decimal digits ever reach stol, so it cannot throw; anything else (empty, a
        // sign, spaces) becomes 0 and fails the range check, and "99999" passes as digits but
        // fails it too.
        const bool digits = !v.empty() && v.size() <= 5 && v.find_first_not_of("0123456789") == std::string::npos;
        const long value = digits ? std::stol(v) : 0;
        if (value < 1 || value > 65535) {
            if (error) *error = "port=" + v + ": not a port number (1 to 65535)";
            return std::nullopt;
        }
        settings.port = uint16_t(value);
    }
    if (!origins) {
        settings.origins = demoOrigins(settings.port);
        return settings;
    }
    // Words are split on whitespace and one bad word rejects the whole list; a present but blank
    // origins= leaves the list empty, so no page passes.
    std::istringstream words(*origins);
    std::string word;
    while (words >> word) {
        const auto normalized = OriginPolicy::normalize(word);
        if (!normalized) {
            if (error)
                *error =
                    "origins=: \"" + word + "\" is not an exact origin (scheme://host[:port], no path, no wildcard)";
            return std::nullopt;
        }
        settings.origins.push_back(*normalized);
    }
    return settings;
}

std::optional<BridgeSettings> BridgeSettings::load(const std::string &path, bool mustExist, std::string *error) {
    std::error_code ec;
    // A directory or an unreadable file counts as unreadable; only a path that does not exist at
    // all falls back to the defaults, and only when mustExist is false.
    if (!std::filesystem::is_regular_file(path, ec) || !std::ifstream(path)) {
        if (!mustExist && !std::filesystem::exists(path, ec)) return fromValues(std::nullopt, std::nullopt, error);
        if (error) *error = path + ": cannot be read";
        return std::nullopt;
    }
    // a value no settings file holds tells an absent key from an empty one
    constexpr std::string_view kAbsent = "\x01";
    const auto value = [&](std::string_view key) -> std::optional<std::string> {
        std::string v = ini::getPrivateProfileString("bridge", key, kAbsent, path);
        if (v == kAbsent) return std::nullopt;
        return v;
    };
    std::string reason;
    // The reason is collected locally so the caller gets it prefixed with the path.
    auto settings = fromValues(value("port"), value("origins"), &reason);
    if (!settings && error) *error = path + ": " + reason;
    return settings;
}

std::string BridgeSettings::defaultPath() {
    const char *config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config && *config) base = config;
    else base = std::string(std::getenv("HOME") ? std::getenv("HOME") : "") + "/.config";
    return base + "/zel/zel-camera-host.ini";
}

}  // namespace zel::bridge
