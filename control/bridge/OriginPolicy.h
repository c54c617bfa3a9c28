#pragma once
// Which web pages may open a session: the Origin a browser sends with the WebSocket
// handshake must equal one entry of the allow-list exactly. No patterns, no suffixes; a
// missing Origin (a client that is not a browser page) is refused, and the opaque origin
// "null" (files, sandboxed frames) only passes when "null" itself is listed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel::bridge {

class OriginPolicy {
public:
    explicit OriginPolicy(std::vector<std::string> allowed) : allowed_(std::move(allowed)) {}

    bool allows(std::string_view origin) const;
    const std::vector<std::string> &allowed() const { return allowed_; }

    // An origin of the settings file in the form browsers send it: scheme "://" host
    // [":" port], scheme and host in lower case, the scheme's default port left out
    // ("HTTP://Example.org:80" gives "http://example.org"), or "null". nullopt for anything
    // else: wildcards, paths (even "/"), user names, queries, bad ports, other schemes
    // than http and https.
    static std::optional<std::string> normalize(std::string_view origin);

private:
    std::vector<std::string> allowed_;
};

}  // namespace zel::bridge
