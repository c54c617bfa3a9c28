/*
 * Polls ready every 20 ms until it holds, the wait runs out, or Ctrl-C. A terminal gets a seconds
 * counter rewritten in place; every output gets one closing line.
 */
#include "tools/zelcam/Waiting.h"

#include <unistd.h>

#include <chrono>
#include <ostream>
#include <thread>

#include "tools/zelcam/Interrupt.h"

namespace zel::tools {

WaitEnd waitFor(const std::function<bool()> &ready, const char *what, int waitSeconds, std::ostream &out) {
    using namespace std::chrono;
    const auto start = steady_clock::now();
    // Only whether standard error is a terminal decides counting, whatever stream out is.
    const bool counting = ::isatty(STDERR_FILENO);
    int shown = -1;
    WaitEnd end = WaitEnd::Done;
    while (!ready()) {
        const int seconds = int(duration_cast<std::chrono::seconds>(steady_clock::now() - start).count());
        if (interrupted() || seconds >= waitSeconds) {
            // When the time runs out and Ctrl-C also came, Interrupted wins.
            end = interrupted() ? WaitEnd::Interrupted : WaitEnd::GaveUp;
            break;
        }
        if (counting && seconds != shown) out << "\r" << what << " ... " << (shown = seconds) << " s" << std::flush;
        std::this_thread::sleep_for(milliseconds(20));
    }
    out << (counting ? "\r" : "") << what << " ... "
        << (end == WaitEnd::Done     ? "done"
            : end == WaitEnd::GaveUp ? "gave up"
                                     : "stopped")
        << (counting ? "      \n" : "\n") << std::flush;
    return end;
}

}  // namespace zel::tools
