#include "capture/CaptureSound.h"

#include <canberra.h>

#include <climits>
#include <cstdlib>
#include <mutex>

namespace zel::capture {

namespace {

// One sound context for the process, opened at the first sound (null when there is no
// sound system, and then never tried again) and closed when the library is unloaded, so
// nothing of it outlives the library.
class SoundContext {
public:
    SoundContext() {
        if (ca_context_create(&context_) != CA_SUCCESS) {
            context_ = nullptr;
        } else if (ca_context_open(context_) != CA_SUCCESS) {
            ca_context_destroy(context_);
            context_ = nullptr;
        }
    }
    ~SoundContext() {
        if (context_) ca_context_destroy(context_);
    }
    SoundContext(const SoundContext &) = delete;
    SoundContext &operator=(const SoundContext &) = delete;

    void play() {
        std::lock_guard lock(mutex_);
        if (!context_) return;
        char path[PATH_MAX];
        if (realpath("cap.wav", path)) ca_context_play(context_, 0, CA_PROP_MEDIA_FILENAME, path, nullptr);
        else ca_context_play(context_, 0, CA_PROP_EVENT_ID, "cap", nullptr);
    }

private:
    std::mutex mutex_;
    ca_context *context_ = nullptr;
};

}  // namespace

void playCaptureSound() {
    static SoundContext sound;
    sound.play();
}

}  // namespace zel::capture
