#include "control/bridge/BridgeSettings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "control/bridge/OriginPolicy.h"
#include "platform/ini/IniDocument.h"

namespace zel::bridge {

std::vector<std::string> BridgeSettings::demoOrigins(uint16_t port) {
    const std::string p = std::to_string(port);
    return {"http://127.0.0.1:" + p, "http://localhost:" + p};
}

std::optional<BridgeSettings> BridgeSettings::parse(std::string_view text, std::string *error) {
    const ini::IniDocument doc = ini::IniDocument::parse(text);
    BridgeSettings settings;
    if (const auto port = doc.value("bridge", "port")) {
        const std::string &v = *port;
        const bool digits = !v.empty() && v.size() <= 5 && v.find_first_not_of("0123456789") == std::string::npos;
        const long value = digits ? std::stol(v) : 0;
        if (value < 1 || value > 65535) {
            if (error) *error = "port=" + v + ": not a port number (1 to 65535)";
            return std::nullopt;
        }
        settings.port = uint16_t(value);
    }
    if (const auto origins = doc.value("bridge", "origins")) {
        std::istringstream words(*origins);
        std::string word;
        while (words >> word) {
            const auto normalized = OriginPolicy::normalize(word);
            if (!normalized) {
                if (error)
                    *error = "origins=: \"" + word +
                             "\" is not an exact origin (scheme://host[:port], no path, no wildcard)";
                return std::nullopt;
            }
            settings.origins.push_back(*normalized);
        }
    } else {
        settings.origins = demoOrigins(settings.port);
    }
    return settings;
}

std::optional<BridgeSettings> BridgeSettings::load(const std::string &path, bool mustExist, std::string *error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (!mustExist) return parse("", error);
        if (error) *error = path + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::string reason;
    auto settings = parse(text.str(), &reason);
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
