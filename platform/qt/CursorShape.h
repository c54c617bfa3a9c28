#pragma once
// The Qt cursor shape of a window-layer cursor id (IDC_* and the program's own ids).
#include <Qt>

namespace zel::qt {

// Standard cursors map to their Qt shapes; 0 and unknown ids show the arrow.
Qt::CursorShape cursorShape(int cursorId);

}  // namespace zel::qt
