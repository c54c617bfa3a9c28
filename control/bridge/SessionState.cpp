/*
 * Keeps the single capture session's state: request claims it for a page unless one already runs,
 * eventSent and acknowledge pass one waiting event number back and forth, pageGone leaves the
 * session running without an owner, and end returns it to idle.
 */
#include "control/bridge/SessionState.h"

namespace zel::bridge {

SessionState::Request SessionState::request(PageId page) {
    if (running_) return Request::Busy;
    running_ = true;
    ownerPresent_ = true;
    owner_ = page;
    waiting_.reset();
    return Request::Start;
}

void SessionState::eventSent(uint64_t seq) { waiting_ = seq; }

std::optional<std::string> SessionState::acknowledge(PageId page, uint64_t seq) {
    if (!owns(page)) return "no capture session of this page is running";
    if (!waiting_) return "no event waits for an acknowledgement";
    // A wrong number leaves waiting_ set: with 7 waiting, acknowledging 6 is refused and 7 still
    // waits for its own acknowledgement.
    if (*waiting_ != seq)
        return "acknowledgement of event " + std::to_string(seq) + ", but event " + std::to_string(*waiting_) +
               " waits";
    waiting_.reset();
    return std::nullopt;
}

bool SessionState::pageGone(PageId page) {
    if (!owns(page)) return false;
    ownerPresent_ = false;
    waiting_.reset();
    return true;
}

void SessionState::end() {
    running_ = false;
    ownerPresent_ = false;
    waiting_.reset();
}

}  // namespace zel::bridge
