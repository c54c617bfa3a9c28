#pragma once
// The thread that rebuilds a thumbnail list: it works on its own copy of the file list (so
// it never reads a list that is being changed), looks each file up for its caption, makes
// each thumbnail, and hands everything to the list's UI thread as queued events. It never
// touches a widget.
#include <QEvent>
#include <QImage>
#include <QStringList>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "desk/common/ImageFormat.h"

class QObject;

namespace zel::desk {

// What the loader posts to its target. `generation` tells the target which loader it came
// from, so that the results of a loader it has replaced are dropped.
class ThumbnailLoaderEvent : public QEvent {
public:
    enum class Kind { Captions, Thumbnail, Finished };

    ThumbnailLoaderEvent(Kind kind, int generation) : QEvent(eventType()), kind_(kind), generation_(generation) {}
    static QEvent::Type eventType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    Kind kind() const { return kind_; }
    int generation() const { return generation_; }

    QStringList captions;  // Captions: the file names as stored, empty for missing files
    int index = -1;        // Thumbnail: the entry
    QImage thumbnail;      // Thumbnail: the cell

private:
    Kind kind_;
    int generation_;
};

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
