#pragma once
// The rectangle tracker of the selection box, in window client pixels: hit test of the
// corner handles (4 x 4 pixels inside the box), the edges (a 4-pixel band inside) and the
// inside; a drag that moves or resizes the box from where it started, keeping at least
// 8 x 8 pixels (inverting allowed), with the lock rule that turns every resize into a move.
namespace zel::capture {

// (-1, -1, -1, -1), the default, stands for no box.
struct TrackerBox {
    int left = -1, top = -1, right = -1, bottom = -1;
    bool operator==(const TrackerBox &) const = default;
    // The one test for "no box is shown".
    bool none() const { return *this == TrackerBox{}; }
    TrackerBox normalised() const;
};

class SelectionTracker {
public:
    enum Hit { Nothing = -1, TopLeft, TopRight, BottomRight, BottomLeft, Top, Right, Bottom, Left, Inside };
    static constexpr int handleSize = 4;
    static constexpr int minimumSize = 8;

    static Hit hitTest(const TrackerBox &box, int x, int y);

    // Starts a drag of the hit part from (x, y).
    void begin(Hit hit, const TrackerBox &box, int x, int y, bool locked);
    // The box with the mouse at (x, y).
    TrackerBox step(int x, int y);
    bool dragging() const { return hit_ != Nothing; }
    void end() { hit_ = Nothing; }

private:
    Hit hit_ = Nothing;
    TrackerBox start_, last_;
    int startX_ = 0, startY_ = 0;
    bool locked_ = false;
};

}  // namespace zel::capture
