#pragma once
// The page-by-page prompt of a series of stills: before each page the operator puts the
// page under the camera, then presses Enter (or the camera's own button). "q" and Enter
// ends the series early. When the input ends (a closed terminal, a script's input used
// up), only the button and Ctrl-C are left, and the prompt says so once.
#include <iosfwd>
#include <string>

#include "XQCamAPI.h"

namespace zel::tools {

class PagePrompt {
public:
    enum class Answer { Take, End, Interrupted };

    // camera: an open raw-sensor camera whose view runs (the button is read with its frames).
    explicit PagePrompt(HANDLE camera) : camera_(camera) {}
    Answer wait(int page, int count, std::ostream &err);

private:
    bool buttonDown() const;

    HANDLE camera_;
    std::string line_;
    bool inputEnded_ = false;
};

}  // namespace zel::tools
