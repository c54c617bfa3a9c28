/*
 * Keeps a non-blocking descriptor on an input event node and the last KEY_CAMERA state seen.
 * down() drains the pending events and reports that state, so an empty or unopenable node leaves
 * the button up.
 */
#include "capture/uvcxu/InputButton.h"

#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

namespace zel::uvcxu {

InputButton::InputButton(const std::string &eventNode)
    : fd_(eventNode.empty() ? -1 : ::open(eventNode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}

InputButton::~InputButton() {
    if (fd_ >= 0) ::close(fd_);
}

bool InputButton::down() {
    input_event events[16];
    ssize_t got;
    while (fd_ >= 0 && (got = ::read(fd_, events, sizeof events)) > 0) {
        for (size_t i = 0; i < size_t(got) / sizeof(input_event); ++i)
            if (events[i].type == EV_KEY && events[i].code == KEY_CAMERA) down_ = events[i].value != 0;
    }
    return down_;
}

}  // namespace zel::uvcxu
