#pragma once
// The program's message boxes: the text (UTF-8 here) through the UI service, with the
// program's name as the caption, so scripted answers and tests see them like any other.
#include <string_view>

#include "zel/msgbox.h"

namespace zel::desk {

inline constexpr char kDeskCaption[] = "ZelDesk";

int deskMessageBox(std::string_view text, unsigned flags = MB_OK);

}  // namespace zel::desk
