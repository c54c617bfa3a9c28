#pragma once
// The program's icon (a camera on its stand over a page), as the window, the about box and
// the desktop entry show it.
#include <QIcon>

namespace zel::desk {

QIcon programIcon();

}  // namespace zel::desk
