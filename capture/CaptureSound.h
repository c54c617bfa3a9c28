#pragma once
// The short sound after every background capture: "cap.wav", played without waiting, as a
// file of that name in the current directory, else as the sound theme's event "cap".
// Silently skipped where there is no sound system.
namespace zel::capture {

void playCaptureSound();

}  // namespace zel::capture
