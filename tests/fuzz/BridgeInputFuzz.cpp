// What a web page and the bridge's settings file hand the bridge: a page message is either
// one of the two requests with values in range or refused with a reason, never anything
// else, and an allow-list entry either normalises to a form that normalises to itself and
// allows exactly itself, or is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "control/bridge/OriginPolicy.h"
#include "control/bridge/PageMessage.h"

using namespace zel::bridge;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);

    const PageMessage message = parsePageMessage(text);
    if (size > kMaxPageMessage && !std::holds_alternative<MalformedMessage>(message)) std::abort();
    if (const auto *ack = std::get_if<Acknowledgement>(&message); ack && ack->seq == 0) std::abort();
    if (const auto *bad = std::get_if<MalformedMessage>(&message); bad && bad->reason.empty()) std::abort();

    if (const auto origin = OriginPolicy::normalize(text)) {
        if (OriginPolicy::normalize(*origin) != *origin) std::abort();
        const OriginPolicy policy({*origin});
        if (!policy.allows(*origin)) std::abort();
        if (text != *origin && policy.allows(text)) std::abort();
    }
    return 0;
}
