#pragma once
// The snapshot button of a real camera: KEY_CAMERA on the camera's input device, read
// without blocking whenever the state is asked for.
#include <string>

namespace zel::uvcxu {

class InputButton {
public:
    explicit InputButton(const std::string &eventNode);
    ~InputButton();
    InputButton(const InputButton &) = delete;
    InputButton &operator=(const InputButton &) = delete;

    bool open() const { return fd_ >= 0; }
    // Takes the events that arrived since the last call; true while the button is down.
    bool down();

private:
    int fd_;
    bool down_ = false;
};

}  // namespace zel::uvcxu
