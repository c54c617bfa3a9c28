/*
 * Moves one list entry to another index by rotating the range between the old and new positions,
 * so only that range shifts.
 */
#include "desk/common/MoveEntry.h"

#include <algorithm>

namespace zel::desk {

bool moveEntry(std::vector<std::string> &list, int from, int to) {
    const int n = int(list.size());
    if (to < 0 || from < 0 || to >= n || from >= n) return false;
    // For a,b,c,d with from 3 and to 1, the range [1,4) becomes a,d,b,c.
    if (to < from) std::rotate(list.begin() + to, list.begin() + from, list.begin() + from + 1);
    else std::rotate(list.begin() + from, list.begin() + from + 1, list.begin() + to + 1);
    return true;
}

}  // namespace zel::desk
