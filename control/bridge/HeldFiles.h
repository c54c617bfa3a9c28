#pragma once
// Pages whose page went away before acknowledging them. With DoModal's b = 1 the control
// deletes each file right after its event returns; for a file the page never confirmed,
// the bridge first moves it aside in its own folder ("1.jpg" -> "1.jpg.undelivered"), so
// that delete finds nothing, and moves it back once DoModal has returned. The page stays on
// disk under its own name; should the bridge stop in between, it is still there under the
// held name (which the control does not list as a picture).
#include <string>
#include <vector>

namespace zel::bridge {

class HeldFiles {
public:
    // path: Windows-form full path as the event carried it (system code page). False when
    // the file could not be moved aside (it may then be deleted by the control).
    bool hold(const std::string &path);
    // Moves every held file back to its name; returns the held names that could not go
    // back (their name was taken meanwhile), which stay as they are.
    std::vector<std::string> restore();
    bool empty() const { return held_.empty(); }

private:
    struct Held {
        std::string original, aside;
    };
    std::vector<Held> held_;
};

}  // namespace zel::bridge
