#include "desk/common/ControlId.h"

#include <QAction>
#include <QApplication>

namespace zel::desk {

int controlId(const QObject *object) {
    const QVariant v = object ? object->property(controlIdProperty) : QVariant();
    return v.isValid() ? v.toInt() : 0;
}

QObject *findById(QObject *root, int id) {
    if (!root) return nullptr;
    const QVariant v = root->property(controlIdProperty);
    if (v.isValid() && v.toInt() == id) return root;
    for (QObject *child : root->children())
        if (QObject *found = findById(child, id)) return found;
    return nullptr;
}

QWidget *findWidget(QWidget *root, int id) {
    if (!root) return nullptr;
    if (controlId(root) == id && root->property(controlIdProperty).isValid()) return root;
    for (QWidget *child : root->findChildren<QWidget *>())
        if (child->property(controlIdProperty).isValid() && controlId(child) == id) return child;
    return nullptr;
}

QObject *findById(int id) {
    QWidgetList windows;
    if (QWidget *modal = QApplication::activeModalWidget()) windows.append(modal);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !windows.contains(w)) windows.append(w);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!windows.contains(w)) windows.append(w);
    for (QWidget *w : windows)
        if (QObject *found = findById(w, id)) return found;
    return nullptr;
}

}  // namespace zel::desk
