#pragma once
// What a page may send the bridge: small JSON text messages, checked in full before
// anything happens. Anything else (binary frames, text over kMaxPageMessage bytes, JSON
// that is not one of these objects exactly, numbers out of range) is refused with a
// reason and changes nothing.
//
//   {"type": "DoModal", "a": <int32>, "b": <int32>}   run one capture session
//   {"type": "ack", "seq": <positive integer>}          the page has handled event seq
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace zel::bridge {

inline constexpr size_t kMaxPageMessage = 1024;

struct DoModalRequest {
    int32_t a = 0, b = 0;
};
struct Acknowledgement {
    uint64_t seq = 0;
};
struct MalformedMessage {
    std::string reason;
};

using PageMessage = std::variant<DoModalRequest, Acknowledgement, MalformedMessage>;

PageMessage parsePageMessage(std::string_view text);

}  // namespace zel::bridge
