#pragma once
// The selection box over the preview, in window client pixels: the box itself, the base it
// is rebuilt from after a zoom (the box divided by the zoom), the area last requested in
// frame pixels and the lock to its size. Any thread may read or change it; one lock keeps
// the edges of the box and its base together.
#include <atomic>
#include <functional>
#include <mutex>

#include "capture/SelectionTracker.h"
#include "zel/window.h"

namespace zel::capture {

class SelectionBox {
public:
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // A requested value outside 0..areaLimit (width and height: 1..areaLimit) is replaced by
    // the default of its axis: horizontalDefault for x and width, verticalDefault for y and
    // height.
    static constexpr int areaLimit = 2000;
    static constexpr int horizontalDefault = 480, verticalDefault = 640;
    static Area clamped(int x, int y, int width, int height);

    TrackerBox box() const;
    // Sets the box and the base it is rebuilt from after a zoom.
    void set(const TrackerBox &box, double zoom);
    // The box for an area in frame pixels, factor window pixels per frame pixel.
    void place(const Area &area, double factor, double zoom);
    // Rebuilds a shown box from its base after a zoom change.
    void rescale(double zoom);
    // Turns a shown box with the picture by a quarter turn, forward (clockwise) or back:
    // width x height frame pixels shown at from window pixels per frame pixel become the
    // turned picture shown at to. Then, still under the box's lock, runs andThen, so that a
    // reader that sees the turned box also sees what andThen sets. Neither while no box is
    // shown.
    void turn(bool forward, double width, double height, double from, double to, double zoom,
              const std::function<void()> &andThen);
    // No box, and the lock released.
    void cancel();

    void request(const Area &area);
    Area requested() const;
    void setLocked(bool on) { locked_ = on; }
    bool locked() const { return locked_; }

    // A solid border with the handles inside it; nothing while no box is shown.
    void paint(HDC dc) const;

private:
    mutable std::mutex mutex_;  // box_, base_, requested_
    TrackerBox box_;
    TrackerBox base_;
    // Until the caller sets one, the first frame places this area: the defaults at the
    // top-left corner.
    Area requested_{0, 0, horizontalDefault, verticalDefault};
    std::atomic<bool> locked_{false};
};

}  // namespace zel::capture
