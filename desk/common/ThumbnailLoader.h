#pragma once
// The thread that rebuilds a thumbnail list: it works on its own copy of the file list (so
// it never reads a list that is being changed), looks each file up for its caption, makes
// each thumbnail, and hands everything to the list's UI thread as queued events. It never
// touches a widget.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "desk/common/ImageFormat.h"
#include "desk/common/ThumbnailLoaderEvent.h"

class QObject;

namespace zel::desk {

class ThumbnailLoader {
public:
    // Starts the thread at once.
    ThumbnailLoader(QObject *target, int generation, std::vector<std::string> paths, ImageFormatTable formats);
    // Asks the thread to stop after the thumbnail in hand, and joins it.
    ~ThumbnailLoader();
    ThumbnailLoader(const ThumbnailLoader &) = delete;
    ThumbnailLoader &operator=(const ThumbnailLoader &) = delete;

private:
    void run(QObject *target, int generation);

    const std::vector<std::string> paths_;
    const ImageFormatTable formats_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace zel::desk
