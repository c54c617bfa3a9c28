/*
 * Builds the program's icon from the XPM image data compiled into the program.
 */
#include "desk/ProgramIcon.h"

#include <QPixmap>

#include "desk/zeldesk.xpm"

namespace zel::desk {

QIcon programIcon() { return QIcon(QPixmap(ZelDesk_xpm)); }

}  // namespace zel::desk
