#include "tools/zelcam/Interrupt.h"

#include <csignal>

namespace zel::tools {

namespace {
volatile std::sig_atomic_t stopAsked = 0;

void onSignal(int) { stopAsked = 1; }
}  // namespace

void catchInterrupts() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // The handler is reset by its first run: a second signal takes its default effect.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool interrupted() { return stopAsked != 0; }

void rearmInterrupts() {
    stopAsked = 0;
    catchInterrupts();
}

}  // namespace zel::tools
