#pragma once
// A region: a set of pixels held as disjoint rectangles, with the Win32 combinations
// (and, or, xor, difference). Used for update regions and for callers' region objects.
#include <vector>

#include "zel/wintypes.h"

namespace zel::win {

inline bool isEmpty(const RECT &r) { return r.right <= r.left || r.bottom <= r.top; }
RECT intersection(const RECT &a, const RECT &b);  // empty rectangles come out as (0, 0, 0, 0)

class Region {
public:
    Region() = default;
    explicit Region(const RECT &rect);

    bool empty() const { return rects_.empty(); }
    const std::vector<RECT> &rects() const { return rects_; }
    RECT box() const;  // the bounding rectangle; (0, 0, 0, 0) when empty
    bool contains(int x, int y) const;
    int kind() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION

    Region united(const Region &other) const;
    Region intersected(const Region &other) const;
    Region subtracted(const Region &other) const;
    Region xored(const Region &other) const;
    // One of RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY (which copies a).
    static Region combine(const Region &a, const Region &b, int mode);

private:
    explicit Region(std::vector<RECT> rects);
    std::vector<RECT> rects_;  // disjoint, none empty
};

}  // namespace zel::win
