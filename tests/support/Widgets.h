#pragma once

#include <QApplication>
#include <QDebug>
#include <QEnterEvent>
#include <QWidget>

// Helpers of the widget tests.

// The descendant with that object name, with a warning that names a missing one.
template<typename T = QWidget>
T *child(const QWidget *parent, const QString &name)
{
    T *found = parent->findChild<T *>(name);
    if (!found)
        qWarning() << "no widget" << name;
    return found;
}

// The pointer entering and leaving a widget. QTest::mouseMove on the offscreen
// platform reports only the entering, so tests of hover states send both.
inline void pointerEnters(QWidget *widget)
{
    const QPointF centre = widget->rect().center();
    QEnterEvent event(centre, centre, widget->mapToGlobal(centre));
    QApplication::sendEvent(widget, &event);
}

inline void pointerLeaves(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}
