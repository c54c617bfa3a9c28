#include "capture/CaptureSound.h"

#include <canberra.h>

#include <climits>
#include <cstdlib>
#include <mutex>

namespace zel::capture {

void playCaptureSound() {
    // One context for the process, opened at the first sound; null when there is no sound
    // system, and then never tried again.
    static std::mutex mutex;
    static ca_context *context = [] {
        ca_context *c = nullptr;
        if (ca_context_create(&c) != CA_SUCCESS) return static_cast<ca_context *>(nullptr);
        if (ca_context_open(c) != CA_SUCCESS) {
            ca_context_destroy(c);
            return static_cast<ca_context *>(nullptr);
        }
        return c;
    }();
    std::lock_guard lock(mutex);
    if (!context) return;
    char path[PATH_MAX];
    if (realpath("cap.wav", path))
        ca_context_play(context, 0, CA_PROP_MEDIA_FILENAME, path, nullptr);
    else
        ca_context_play(context, 0, CA_PROP_EVENT_ID, "cap", nullptr);
}

}  // namespace zel::capture
