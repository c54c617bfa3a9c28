#pragma once
// Every control and menu command of the dialogs carries its numeric id as the dynamic
// property "zelId", so that handlers, tests and the scripted operator find "button 236".
#include <QObject>
#include <QWidget>

class QAction;

namespace zel::desk {

inline constexpr char controlIdProperty[] = "zelId";

// Sets the id of a widget or action; returns the object for chaining.
template <class T>
T *withId(T *object, int id) {
    object->setProperty(controlIdProperty, id);
    return object;
}
// The id of an object; 0 when it has none.
int controlId(const QObject *object);

// The first widget or action below root (root included) with that id, in creation order.
QObject *findById(QObject *root, int id);
QWidget *findWidget(QWidget *root, int id);
// The same over every top-level window of the application, the active modal dialog first,
// then the shown windows; a shown control before one that is not shown.
QObject *findById(int id);

}  // namespace zel::desk
