#pragma once
// Ctrl-C (and a polite kill) asks a running command to stop at its next safe point: a
// recording is finished as a playable file, a timed capture is stopped, a series of
// pictures ends after the picture being written. A second Ctrl-C ends the program at once.
namespace zel::tools {

// Exit code of a command stopped this way (128 + SIGINT, as shells report it).
constexpr int exitInterrupted = 130;

void catchInterrupts();
bool interrupted();
// After a stop has been dealt with: the next Ctrl-C asks again to stop at a safe point.
void rearmInterrupts();

}  // namespace zel::tools
