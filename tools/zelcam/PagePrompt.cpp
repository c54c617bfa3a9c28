/*
 * Waits between pages by polling, in one loop, the interrupt flag, the camera's input port and
 * standard input. Each pass checks for Ctrl-C first, then for the button going down, and then
 * waits up to 10 ms for one byte of input. Typed characters collect in line_ across calls until a
 * newline arrives. Once the input has ended, inputEnded_ stays set for this object, and the loop
 * only sleeps and watches the button.
 */
#include "tools/zelcam/PagePrompt.h"

#include <poll.h>
#include <unistd.h>

#include <ostream>

#include "tools/zelcam/Interrupt.h"

namespace zel::tools {

bool PagePrompt::buttonDown() const {
    // A failed port read counts as the button being up.
    BYTE port = 0xFF;
    // Bit 0 of the input port is 0 while the button is down.
    return XQ_GetIO(camera_, &port) == XQ_OK && (port & 1) == 0;
}

PagePrompt::Answer PagePrompt::wait(int page, int count, std::ostream &err) {
    err << "page " << page << "/" << count << ": put the page under the camera, then press Enter or the camera's button"
        << (inputEnded_ ? "" : " ('q' and Enter ends)") << "\n"
        << std::flush;
    // A button held down from the last page is not a new press.
    bool wasDown = buttonDown();
    for (;;) {
        if (interrupted()) return Answer::Interrupted;
        const bool down = buttonDown();
        // Only the change from up to down counts, so holding the button takes a single page.
        if (down && !wasDown) return Answer::Take;
        wasDown = down;
        if (inputEnded_) {
            ::usleep(10000);
            continue;
        }
        pollfd input{STDIN_FILENO, POLLIN, 0};
        // A timeout or a poll error both just go round the loop again.
        if (::poll(&input, 1, 10) <= 0) continue;
        char c = 0;
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        // End of file or a read error ends the input for the rest of this prompt's life.
        if (got <= 0) {
            inputEnded_ = true;
            err << "the input has ended: press the camera's button for each page, or Ctrl-C to stop\n" << std::flush;
            continue;
        }
        if (c != '\n') {
            line_ += c;
            continue;
        }
        // Only a line that is exactly q or Q ends the series. An empty line or any other text
        // takes the page.
        const bool end = line_ == "q" || line_ == "Q";
        line_.clear();
        return end ? Answer::End : Answer::Take;
    }
}

}  // namespace zel::tools
