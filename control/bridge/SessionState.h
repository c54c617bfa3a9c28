#pragma once
// The rules of the bridge's one capture session, apart from sockets and threads. Pages are
// known by a number the server gives each connection.
//
// Idle --request--> Running (owned by the requesting page) --end--> Idle.
// While a session runs every other request gets "busy". Events go out one at a time: the
// next is sent only after the page acknowledged the previous one (as the control waits for
// its synchronous event handler), so an acknowledgement must name the one event waiting.
// When the owner goes away the session runs on without a page: it ends when the capture
// dialog ends, and its events are not delivered.
#include <cstdint>
#include <optional>
#include <string>

namespace zel::bridge {

using PageId = uint64_t;

class SessionState {
public:
    enum class Request { Start, Busy };
    Request request(PageId page);

    // An event numbered seq went to the owner; it waits for its acknowledgement.
    void eventSent(uint64_t seq);
    // The page's acknowledgement of seq: nullopt when accepted, else the reason it is not.
    std::optional<std::string> acknowledge(PageId page, uint64_t seq);
    // The page went away; true when it owned the running session.
    bool pageGone(PageId page);
    // DoModal returned.
    void end();

    bool running() const { return running_; }
    bool ownerPresent() const { return running_ && ownerPresent_; }
    bool owns(PageId page) const { return ownerPresent() && owner_ == page; }
    std::optional<uint64_t> waiting() const { return waiting_; }

private:
    bool running_ = false;
    bool ownerPresent_ = false;
    PageId owner_ = 0;
    std::optional<uint64_t> waiting_;
};

}  // namespace zel::bridge
