#pragma once
// A wait for something the libraries do on their own threads, told as it goes: "what ... 3 s"
// counted in place on a terminal, and one closing line ("what ... done", "gave up",
// "stopped") that reads well in a log too. Ctrl-C ends the wait.
#include <functional>
#include <iosfwd>

namespace zel::tools {

enum class WaitEnd { Done, GaveUp, Interrupted };

WaitEnd waitFor(const std::function<bool()> &ready, const char *what, int waitSeconds, std::ostream &out);

}  // namespace zel::tools
