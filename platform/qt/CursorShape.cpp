/*
 * Maps window-layer cursor ids to Qt cursor shapes with one switch over ten standard ids; any
 * other id, 0 included, falls back to the arrow.
 */
#include "platform/qt/CursorShape.h"

#include "zel/window.h"

namespace zel::qt {

Qt::CursorShape cursorShape(int cursorId) {
    switch (cursorId) {
    case IDC_IBEAM: return Qt::IBeamCursor;
    case IDC_WAIT: return Qt::WaitCursor;
    case IDC_CROSS: return Qt::CrossCursor;
    case IDC_SIZENWSE: return Qt::SizeFDiagCursor;
    case IDC_SIZENESW: return Qt::SizeBDiagCursor;
    case IDC_SIZEWE: return Qt::SizeHorCursor;
    case IDC_SIZENS: return Qt::SizeVerCursor;
    case IDC_SIZEALL: return Qt::SizeAllCursor;
    case IDC_NO: return Qt::ForbiddenCursor;
    case IDC_HAND: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}

}  // namespace zel::qt
