#pragma once
// The bridge's settings file (INI): section [bridge], port= (the loopback port it listens
// on) and origins= (a space-separated list of the exact origins whose pages may connect).
// Without the file or a key the defaults hold: port 17345, and only the bridge's own demo
// page, which it serves itself on that port (http://127.0.0.1:PORT and
// http://localhost:PORT). A listed origins= is the whole list.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zel::bridge {

struct BridgeSettings {
    static constexpr uint16_t kDefaultPort = 17345;

    uint16_t port = kDefaultPort;
    std::vector<std::string> origins;  // normalised (see OriginPolicy::normalize)

    // Settings from the values of the two keys (nullopt: the key is absent); nullopt with
    // *error naming the bad value (a port that is not 1..65535, an origin that is not exact).
    static std::optional<BridgeSettings> fromValues(const std::optional<std::string> &port,
                                                    const std::optional<std::string> &origins, std::string *error);
    // From a file, read with the private-profile rules: a missing file gives the defaults
    // only when mustExist is false.
    static std::optional<BridgeSettings> load(const std::string &path, bool mustExist, std::string *error);
    // ${XDG_CONFIG_HOME:-~/.config}/zel/zel-camera-host.ini
    static std::string defaultPath();

    static std::vector<std::string> demoOrigins(uint16_t port);
};

}  // namespace zel::bridge
