#pragma once
// Moving one entry of an ordered list to the place of another: the entries between shift
// by one towards the place the moved one left. to = -1 (dropped on no item) changes nothing.
#include <string>
#include <vector>

namespace zel::desk {

// False, with the list unchanged, when to is -1 or either index is outside the list.
bool moveEntry(std::vector<std::string> &list, int from, int to);

}  // namespace zel::desk
