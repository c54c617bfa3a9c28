#pragma once
// The bridge's settings file (INI): section [bridge], port= (the loopback port it listens
// on) and origins= (a space-separated list of the exact origins whose pages may connect).
// Without the file or a key the defaults hold: port 17345, and only the bridge's own demo
// page, which it serves itself on that port (http://127.0.0.1:PORT and
// http://localhost:PORT). A listed origins= is the whole list.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel::bridge {

struct BridgeSettings {
    static constexpr uint16_t kDefaultPort = 17345;

    uint16_t port = kDefaultPort;
    std::vector<std::string> origins;  // normalised (see OriginPolicy::normalize)

    // Settings from the text of a settings file; nullopt with *error naming the bad line
    // (a port that is not 1..65535, an origin that is not exact).
    static std::optional<BridgeSettings> parse(std::string_view text, std::string *error);
    // From a file: a missing file gives the defaults only when mustExist is false.
    static std::optional<BridgeSettings> load(const std::string &path, bool mustExist, std::string *error);
    // ${XDG_CONFIG_HOME:-~/.config}/zel/zel-camera-host.ini
    static std::string defaultPath();

    static std::vector<std::string> demoOrigins(uint16_t port);
};

}  // namespace zel::bridge
