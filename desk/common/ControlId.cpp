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

namespace {

// The first object below root with the id; with shownOnly, widgets that are not shown are
// passed over (actions always count).
QObject *findShown(QObject *root, int id, bool shownOnly) {
    const QVariant v = root->property(controlIdProperty);
    if (v.isValid() && v.toInt() == id &&
        (!shownOnly || !root->isWidgetType() || static_cast<QWidget *>(root)->isVisible()))
        return root;
    for (QObject *child : root->children())
        if (QObject *found = findShown(child, id, shownOnly)) return found;
    return nullptr;
}

}  // namespace

QObject *findById(int id) {
    QWidgetList windows;
    if (QWidget *modal = QApplication::activeModalWidget()) windows.append(modal);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !windows.contains(w)) windows.append(w);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!windows.contains(w)) windows.append(w);
    // A shown control first, so that a modeless dialog's control wins over a hidden one of
    // the same id in its parent; then any.
    for (bool shownOnly : {true, false})
        for (QWidget *w : windows)
            if (QObject *found = findShown(w, id, shownOnly)) return found;
    return nullptr;
}

}  // namespace zel::desk
