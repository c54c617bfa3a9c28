#include "desk/UserManual.h"

#include <QWidget>

namespace zel::desk {

QString userManualPath() { return {}; }
void openUserManual(QWidget *) {}

}  // namespace zel::desk
