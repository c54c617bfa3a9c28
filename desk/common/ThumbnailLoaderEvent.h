#pragma once
// The queued events by which the thumbnail loader hands its results to the list's UI thread.
#include <QEvent>
#include <QImage>
#include <QStringList>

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

}  // namespace zel::desk
