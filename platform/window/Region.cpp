/*
 * Implements region arithmetic on lists of disjoint rectangles. Subtraction cuts every piece of
 * one region by each rectangle of the other in turn. Union adds only what the other region has
 * outside this one. Intersection keeps the pairwise overlaps, and xor unites the two differences.
 * Each result passes through the vector constructor, which merges the pieces into their box when
 * they tile it exactly.
 */
#include "platform/window/Region.h"

#include <algorithm>

#include "zel/window.h"

namespace zel::win {

namespace {

// Appends the parts of a that lie outside b (at most four bands).
void subtractRect(const RECT &a, const RECT &b, std::vector<RECT> &out) {
    const RECT common = intersection(a, b);
    if (isEmpty(common)) {
        out.push_back(a);
        return;
    }
    // Example: a (0,0,10,10) minus b (2,2,5,5) gives top (0,0,10,2), bottom (0,5,10,10), left
    // (0,2,2,5) and right (5,2,10,5). Their areas are 20+50+6+15 = 91 = 100-9. The side bands span
    // only the rows of the overlap, so the pieces stay disjoint.
    if (a.top < common.top) out.push_back({a.left, a.top, a.right, common.top});
    if (common.bottom < a.bottom) out.push_back({a.left, common.bottom, a.right, a.bottom});
    if (a.left < common.left) out.push_back({a.left, common.top, common.left, common.bottom});
    if (common.right < a.right) out.push_back({common.right, common.top, a.right, common.bottom});
}

// Widened to 64 bits so the product of two large spans does not overflow int.
long long area(const RECT &r) { return static_cast<long long>(r.right - r.left) * (r.bottom - r.top); }

}  // namespace

RECT intersection(const RECT &a, const RECT &b) {
    const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    return isEmpty(r) ? RECT{0, 0, 0, 0} : r;
}

Region::Region(const RECT &rect) {
    if (!isEmpty(rect)) rects_.push_back(rect);
}

// Disjoint pieces that exactly tile their bounding box collapse into it, so that a region
// that is a rectangle reports itself as simple.
Region::Region(std::vector<RECT> rects) : rects_(std::move(rects)) {
    if (rects_.size() < 2) return;
    long long sum = 0;
    for (const RECT &r : rects_) sum += area(r);
    const RECT all = box();
    // Because the pieces are disjoint, equal areas mean there is no gap. For example, (0,0,5,4)
    // and (5,0,10,4) sum to 40, the area of (0,0,10,4), and become that one rectangle.
    if (sum == area(all)) rects_.assign(1, all);
}

RECT Region::box() const {
    if (rects_.empty()) return {0, 0, 0, 0};
    RECT b = rects_.front();
    for (const RECT &r : rects_) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

bool Region::contains(int x, int y) const {
    // Edges are half-open: the right and bottom edges lie outside.
    return std::any_of(rects_.begin(), rects_.end(),
                       [&](const RECT &r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
}

int Region::kind() const { return rects_.empty() ? NULLREGION : rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION; }

Region Region::subtracted(const Region &other) const {
    std::vector<RECT> pieces = rects_;
    for (const RECT &cut : other.rects_) {
        std::vector<RECT> next;
        for (const RECT &p : pieces) subtractRect(p, cut, next);
        pieces.swap(next);
    }
    return Region(std::move(pieces));
}

Region Region::united(const Region &other) const {
    std::vector<RECT> all = rects_;
    // Only the parts of other outside this region are added, which keeps the pieces disjoint.
    const Region extra = other.subtracted(*this);
    all.insert(all.end(), extra.rects_.begin(), extra.rects_.end());
    return Region(std::move(all));
}

Region Region::intersected(const Region &other) const {
    std::vector<RECT> all;
    for (const RECT &a : rects_)
        for (const RECT &b : other.rects_) {
            const RECT r = intersection(a, b);
            if (!isEmpty(r)) all.push_back(r);
        }
    return Region(std::move(all));
}

Region Region::xored(const Region &other) const { return subtracted(other).united(other.subtracted(*this)); }

Region Region::combine(const Region &a, const Region &b, int mode) {
    switch (mode) {
    case RGN_AND: return a.intersected(b);
    case RGN_OR: return a.united(b);
    case RGN_XOR: return a.xored(b);
    case RGN_DIFF: return a.subtracted(b);
    // RGN_COPY and any unknown mode return a unchanged.
    default: return a;
    }
}

}  // namespace zel::win
